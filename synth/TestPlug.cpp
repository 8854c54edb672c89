/*
 * Turns host calls into the oscillator settings that the render reads. A change enters through
 * ProcessParam, which updates FParamValues, derives the affected fields through ApplyParam and
 * then refreshes the stereo flag. FParamValues and the switches FInvert and FAMOn are the source;
 * the levels, gains and pitches in FOsc are derived from them, and PushAllParams rebuilds them
 * after construction or a state load. Levels must be current before pans are applied, because the
 * gains include the level.
 */
#include "synth/TestPlug.h"

#include <algorithm>
#include <cstring>

#include "plugin/Rounding.h"
#include "plugin/ValueTexts.h"
#include "synth/Relaxed.h"
#include "synth/StandardParams.h"

namespace {

constexpr int32_t PhaseRandIndex = 20;
constexpr int32_t MixIndex2 = 6;
constexpr int32_t MixIndex3 = 13;
constexpr int32_t ShapeCount = 7;
constexpr int32_t NoiseShape = 5;
constexpr int32_t SampleShape = 6;
constexpr int32_t StandInTable = 3;  // plays shape 6 while the channel has no sample
constexpr int32_t MaxPhaseRand = 1 << 24;  // parameter 64: the offset spans a whole cycle

enum TParamKind : int32_t { pkMix, pkPan, pkShape, pkCoarse, pkFine, pkPhaseOffset, pkDetune };

// Index 9 gives oscillator 10 / 7 = 1 and kind 10 mod 7 = 3 (coarse); IndexOf(1, pkCoarse) leads
// back to 7 - 1 + 3 = 9. IndexOf(0, pkMix) is -1: the first oscillator has no mix parameter.
int32_t OscOf(int32_t Index) { return (Index + 1) / 7; }
TParamKind KindOf(int32_t Index) { return TParamKind((Index + 1) % 7); }
int32_t IndexOf(int32_t Osc, TParamKind Kind) { return Osc * 7 - 1 + Kind; }

// Plays in place of a wave table the host did not supply.
const float* SilentWave() {
  // As long as a host table, so a reader can treat it like any other wave.
  static const float Silence[ZerfaWaveTableLength] = {};
  return Silence;
}

const TZerfaPlugInfo PlugInfo = {1, "Trivane", "Trivane", 0x0060041D, ParamCount, {}};

}  // namespace

const TZerfaPlugInfo& TrivanePlugInfo() { return PlugInfo; }

TTestPlug::TTestPlug(int64_t Tag, TZerfaHost* Host) : TStdZerfaPlug(Tag, Host) {
  // Info and the bindings come first: PushAllParams takes its count from Info and shows values
  // through the bound controls.
  Info = &PlugInfo;
  BindStandardParams(FParams);
  PushAllParams();
  SendHostMessage(23, 0, 0x5D4E51);
}

// Records the host never killed go with the instance: nothing can reach them afterwards.
TTestPlug::~TTestPlug() {
  for (TVoiceRec* Voice : FVoices) delete Voice;
  FVoices.clear();
}

int64_t TTestPlug::Dispatch(int32_t Id, int64_t Index, int64_t Value) {
  // A non-zero answer from the base class is final; 0 lets the cases below see the message.
  if (const int64_t Result = TStdZerfaPlug::Dispatch(Id, Index, Value)) return Result;
  switch (Id) {
    case 1:
      Put(FHighQuality, uint8_t((Value & 2) != 0));
      return 0;
    case 4: {
      const double Rate = double(Value);
      // A zero or negative rate leaves the previous rate and speed factor in force.
      if (Rate > 0) {
        FRenderer->SetSampleRate(Rate);
        // 2^32 x 523.2511306011972 Hz (C5) per sample
        Put(FSpeedFactor, float(2247346493527.166 / Rate));
      }
      return 0;
    }
    case 7:
      return 2;
    case 10:
      FChannelSample = reinterpret_cast<const float*>(Value);
      for (int32_t Osc = 0; Osc < 3; ++Osc) {
        const int32_t Shape = IndexOf(Osc, pkShape);
        ProcessParam(Shape, FParamValues[Shape], ppStore);
      }
      return 0;
    case 33:
      return Index == 0 ? 0x2C281F : 0;
    default:
      return 0;
  }
}

// An unknown section or parameter index leaves Name untouched.
void TTestPlug::GetName(int32_t Section, int32_t Index, int32_t, char* Name) {
  if (!Name) return;
  std::string Text;
  switch (Section) {
    case 0:
      if (Index < 0 || Index >= ParamCount) return;
      Text = FParams.Name(Index);
      break;
    case 4:
      Text = Index == 0 ? "Note cutoff frequency" : "Note resonance";
      break;
    case 5:
      Text = Index == 0 ? "Note filter cutoff frequency" : "Note filter resonance (Q)";
      break;
    default:
      return;
  }
  std::memcpy(Name, Text.c_str(), Text.size() + 1);
}

// Scaling comes first, so the stored value is in the parameter's own range. Storing wins over
// loading when both flags are set, and must precede ApplyParam, which reads pan, pitch and mix
// from FParamValues rather than from Value. The result is the value finally used.
int32_t TTestPlug::ProcessParam(int32_t Index, int32_t Value, int32_t Flags) {
  if (Index < 0 || Index >= ParamCount) return Value;
  if (Flags & ppHostScale) Value = FromHostScale(Index, Value);
  if (Flags & ppStore)
    FParamValues[Index] = Value;
  else if (Flags & ppLoad)
    Value = FParamValues[Index];
  ApplyParam(Index, Value);
  if (Flags & ppHint) ShowValueText(Index, Value);
  RecomputeStereo();
  if (Flags & ppEditor) ShowInEditor(Index, Value);
  return Value;
}

// round(Value / 65536 x (Max - Min)) + Min in double, so no host value can overflow.
int32_t TTestPlug::FromHostScale(int32_t Index, int32_t Value) const {
  const double Range = double(int64_t(FParams.Max(Index)) - FParams.Min(Index));
  // Coarse pitch, -24..24: 49152 gives 0.75 x 48 - 24 = 12.
  return ClampToInt32(RoundToInt64(double(Value) / 65536 * Range) + FParams.Min(Index));
}

void TTestPlug::ShowInEditor(int32_t Index, int32_t Value) {
  if (TParamLabel* Label = FParams.Label(Index)) Label->ShowCaption(std::to_string(int64_t(Value) + 24));
  if (TParamControl* Control = FParams.Control(Index)) Control->ShowValue(Value);
}

void TTestPlug::ApplyParam(int32_t Index, int32_t Value) {
  if (Index == PhaseRandIndex) {
    Put(FPhaseRand, int32_t(std::clamp<int64_t>(int64_t(Value) * 262144, 0, MaxPhaseRand)));
    return;
  }
  const int32_t Osc = OscOf(Index);
  TOscRec& Rec = FOsc[Osc];
  switch (KindOf(Index)) {
    case pkMix:
      RecomputeLevels();
      break;
    case pkPan:
      ApplyPan(Osc);
      break;
    case pkShape:
      ApplyShape(Osc, Value);
      break;
    case pkCoarse:
    case pkFine: {
      // Either knob recombines both stored values: coarse 12 and fine -30 give 1170 cents.
      const int64_t Cents = int64_t(FParamValues[IndexOf(Osc, pkCoarse)]) * 100 + FParamValues[IndexOf(Osc, pkFine)];
      Put(Rec.Cents, ClampToInt32(Cents));
      break;
    }
    case pkPhaseOffset:
      // 2^25 - 1 a step, so 64 gives just under half a cycle; larger values wrap like phases.
      Put(Rec.PhaseOffset, int32_t(uint32_t(int64_t(Value) * 33554431)));
      break;
    case pkDetune:
      Put(Rec.Detune, Value);
      break;
  }
}

void TTestPlug::ApplyShape(int32_t Osc, int32_t Value) {
  // Stored shapes can come from a loaded state, so the value is limited here before it selects a
  // table.
  const int32_t Shape = std::clamp(Value, 0, ShapeCount - 1);
  const float* Wave = Shape != SampleShape ? HostTable(Shape)
                      : FChannelSample ? FChannelSample : HostTable(StandInTable);
  TOscRec& Rec = FOsc[Osc];
  const bool IsNoise = Shape == NoiseShape;
  Put(Rec.Wave, Wave);
  Put(Rec.IsNoise, uint8_t(IsNoise));
  Put(Rec.Smooth, uint8_t(!IsNoise && Wave != HostTable(0)));
}

void TTestPlug::ApplyPan(int32_t Osc) {
  TOscRec& Rec = FOsc[Osc];
  // The host's law takes pans in -1..+1 only.
  const float Pan = std::clamp(float(FParamValues[IndexOf(Osc, pkPan)]) / 64.0f, -1.0f, 1.0f);
  float Left = 0, Right = 0;
  // The level is passed as the volume, so this has to run again whenever Level changes.
  FHost->PanVolume(&Left, &Right, Pan, Get(Rec.Level));
  Put(Rec.LeftGain, Left);
  Put(Rec.RightGain, Right);
}

void TTestPlug::ShowValueText(int32_t Index, int32_t Value) {
  if (Index == PhaseRandIndex) return NotifyPercent(Value, 64);
  switch (KindOf(Index)) {
    case pkMix: return NotifyPercent(Value, 128);
    case pkPan: return NotifyPan(Value);
    case pkShape: return;
    case pkCoarse: return NotifyPitch(Value, puSemitone);
    case pkFine: return NotifyPitch(Value, puCent);
    case pkPhaseOffset: return NotifyPercent(Value, 64);
    case pkDetune: return NotifyPitch(Value, puCent);
  }
}

// Without AM: m3, (1 - m3) m2 and (1 - m3)(1 - m2); with AM oscillator 3 is the modulation
// depth m3 and oscillators 1 and 2 share 1 between them.
void TTestPlug::RecomputeLevels() {
  // Mix values 64 and 32 give M2 = 0.5 and M3 = 0.25: levels 0.375, 0.375, 0.25 without AM, and
  // 0.5, 0.5, 0.25 with it.
  const float M2 = float(FParamValues[MixIndex2]) / 128.0f;
  const float M3 = float(FParamValues[MixIndex3]) / 128.0f;
  const float C = FAMOn ? 1.0f : 1.0f - M3;
  const float Level2 = C * M2;
  const float Levels[3] = {C - Level2, Level2, M3};
  for (int32_t Osc = 0; Osc < 3; ++Osc) Put(FOsc[Osc].Level, FInvert[Osc] ? -Levels[Osc] : Levels[Osc]);
  for (int32_t Osc = 0; Osc < 3; ++Osc) ApplyPan(Osc);
}

// One condition on one oscillator is enough, whatever its level. Wave, phase offset and detune are
// read from FOsc, so ApplyParam must have run first.
void TTestPlug::RecomputeStereo() {
  bool Stereo = FParamValues[PhaseRandIndex] != 0;
  for (int32_t Osc = 0; Osc < 3; ++Osc) {
    const TOscRec& Rec = FOsc[Osc];
    Stereo = Stereo || Get(Rec.Wave) == HostTable(NoiseShape) || Get(Rec.PhaseOffset) != 0 ||
             Get(Rec.Detune) != 0 || FParamValues[IndexOf(Osc, pkPan)] != 0;
  }
  Put(FStereo, uint8_t(Stereo));
}

void TTestPlug::PushAllParams() {
  // The first call fetches the stored value, the second writes it back and shows it in the editor
  // without a hint. Pan 0 is applied before any mix level, but the mix parameters 6 and 13
  // recompute all levels and gains later in the loop.
  for (int32_t Index = 0; Index < Info->NumParams; ++Index) {
    const int32_t Value = ProcessParam(Index, 0, ppLoad);
    ProcessParam(Index, Value, ppStore | ppEditor);
  }
}

void TTestPlug::SetInvert(int32_t Osc, bool On) {
  if (Osc < 0 || Osc >= 3) return;
  FInvert[Osc] = On;
  RecomputeLevels();
}

void TTestPlug::SetAMOn(bool On) {
  FAMOn = On;
  // 2 is the zero-based number of oscillator 3, the modulator; -1 means none.
  Put(FAMOsc, On ? 2 : -1);
  RecomputeLevels();
}

const float* TTestPlug::HostTable(int32_t Index) const {
  const float* Table = FHost->WaveTables[Index];
  return Table ? Table : SilentWave();
}
