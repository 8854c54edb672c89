/*
 * Builds one constant table of ranges and names and points a registry's controls at its rows.
 * Every registry bound here shares the same rows, which hold nothing that changes after
 * construction.
 */
#include "synth/StandardParams.h"

namespace {

// Parameter i (0..19) belongs to oscillator (i + 1) / 7 with kind (i + 1) mod 7; 20 is global.
TStandardParam KindParam(int32_t Kind, const char* Name) {
  struct TRange { int32_t Min, Max, Default; };
  // Indexed by kind without a check, so Kind must be 0..6.
  static const TRange Kinds[7] = {
      {0, 128, 64},     // mix level
      {-64, 64, 0},     // panning
      {0, 6, 0},        // shape
      {-24, 24, 0},     // coarse pitch, semitones
      {-100, 100, 0},   // fine pitch, cents
      {-64, 64, 0},     // stereo phase offset
      {-50, 50, 0}};    // stereo detune, cents
  const TRange& R = Kinds[Kind];
  return TStandardParam(R.Min, R.Max, R.Default, Name);
}

// A row's position is its parameter index: row 9 has (9 + 1) mod 7 = 3, a coarse pitch. Oscillator
// 1 has no mix row, so the table starts at kind 1.
TStandardParam StandardParams[ParamCount] = {
    KindParam(1, "^b^aOsc 1 panning"),
    KindParam(2, "^b^aOsc 1 shape"),
    KindParam(3, "^b^aOsc 1 coarse pitch"),
    KindParam(4, "^b^aOsc 1 fine pitch"),
    KindParam(5, "^b^aOsc 1 stereo phase offset"),
    KindParam(6, "^b^aOsc 1 stereo detune"),
    KindParam(0, "^b^aOsc 2 mix level"),
    KindParam(1, "^b^aOsc 2 panning"),
    KindParam(2, "^b^aOsc 2 shape"),
    KindParam(3, "^b^aOsc 2 coarse pitch"),
    KindParam(4, "^b^aOsc 2 fine pitch"),
    KindParam(5, "^b^aOsc 2 stereo phase offset"),
    KindParam(6, "^b^aOsc 2 stereo detune"),
    KindParam(0, "^b^aOsc 3 mix level"),
    KindParam(1, "^b^aOsc 3 panning"),
    KindParam(2, "^b^aOsc 3 shape"),
    KindParam(3, "^b^aOsc 3 coarse pitch"),
    KindParam(4, "^b^aOsc 3 fine pitch"),
    KindParam(5, "^b^aOsc 3 stereo phase offset"),
    KindParam(6, "^b^aOsc 3 stereo detune"),
    TStandardParam(0, 64, 0, "^b^aStereo phase randomness")};

}  // namespace

void BindStandardParams(TParamRegistry& Registry) {
  // Replaces whatever was bound before, so other controls have to be bound after this call.
  for (int32_t I = 0; I < ParamCount; ++I) Registry.Bind(I, &StandardParams[I]);
}
