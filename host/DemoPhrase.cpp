#include "host/DemoPhrase.h"

#include <algorithm>

namespace {

constexpr double SecondsPerBeat = 60.0 / 96.0;

struct TBeatNote {
  double Beat;
  double Beats;
  int Key;
  int Velocity;
};

// Am - F - C - G, back to Am: chords of three notes an octave under the tune, a bass line below.
const TBeatNote Phrase[] = {
    // chords
    {0, 3.9, 57, 70}, {0, 3.9, 60, 66}, {0, 3.9, 64, 66},
    {4, 3.9, 53, 70}, {4, 3.9, 57, 66}, {4, 3.9, 60, 66},
    {8, 3.9, 55, 70}, {8, 3.9, 60, 66}, {8, 3.9, 64, 66},
    {12, 3.9, 55, 70}, {12, 3.9, 59, 66}, {12, 3.9, 62, 66},
    {16, 6.0, 57, 70}, {16, 6.0, 60, 66}, {16, 6.0, 64, 66},
    // bass
    {0, 1.9, 45, 90}, {2, 1.9, 45, 80}, {4, 1.9, 41, 90}, {6, 1.9, 41, 80},
    {8, 1.9, 48, 90}, {10, 1.9, 48, 80}, {12, 1.9, 43, 90}, {14, 1.9, 47, 80},
    {16, 6.0, 45, 90},
    // melody
    {0, 1.0, 76, 100}, {1, 0.5, 74, 84}, {1.5, 0.5, 72, 84}, {2, 1.5, 71, 92}, {3.5, 0.5, 72, 80},
    {4, 1.0, 69, 96}, {5, 0.5, 72, 84}, {5.5, 0.5, 77, 88}, {6, 2.0, 76, 96},
    {8, 0.5, 79, 100}, {8.5, 0.5, 76, 84}, {9, 1.0, 72, 88}, {10, 1.0, 74, 88}, {11, 1.0, 76, 92},
    {12, 1.5, 74, 96}, {13.5, 0.5, 71, 80}, {14, 1.0, 67, 84}, {15, 1.0, 71, 88},
    {16, 6.0, 69, 100},
};

}  // namespace

std::vector<TNote> DemoNotes() {
  std::vector<TNote> Notes;
  for (const TBeatNote& N : Phrase)
    Notes.push_back({N.Beat * SecondsPerBeat, (N.Beat + N.Beats) * SecondsPerBeat, N.Key, N.Velocity});
  std::stable_sort(Notes.begin(), Notes.end(),
                   [](const TNote& A, const TNote& B) { return A.Start < B.Start; });
  return Notes;
}

std::vector<TPatchValue> DemoPatch() {
  return {
      {0, -16},  // osc 1 panning
      {1, 4},    // osc 1 shape: rounded saw
      {5, 6},    // osc 1 stereo detune
      {6, 40},   // osc 2 mix level
      {7, 20},   // osc 2 panning
      {8, 1},    // osc 2 shape: triangle
      {9, 12},   // osc 2 coarse pitch
      {10, 3},   // osc 2 fine pitch
      {11, 16},  // osc 2 stereo phase offset
      {13, 24},  // osc 3 mix level
      {15, 2},   // osc 3 shape: square
      {16, -12}, // osc 3 coarse pitch
      {19, -5},  // osc 3 stereo detune
      {20, 24},  // stereo phase randomness
  };
}

double DemoLength() {
  double End = 0;
  for (const TNote& N : DemoNotes()) End = std::max(End, N.End);
  return End;
}
