#include "host/PeakLimiter.h"

#include <algorithm>
#include <cmath>

TPeakLimiter::TPeakLimiter(int SampleRate, float Ceiling)
    : FCeiling(Ceiling),
      FLookahead(std::max(1, SampleRate * 3 / 1000)),
      // Attack reaches ~99 % of a needed reduction within the look-ahead; release over 150 ms.
      FAttack(float(1.0 - std::exp(-5.0 / FLookahead))),
      FRelease(float(1.0 - std::exp(-1.0 / (0.150 * SampleRate)))),
      FDelay(size_t(FLookahead) * 2, 0.0f),
      FNeeded(size_t(FLookahead), 1.0f),
      FWindow(size_t(FLookahead + 2)) {}

// Keeps the minimum of the needed gains of the frames from the one leaving the delay to the
// newest (a monotonic queue).
void TPeakLimiter::PushNeeded(float Gain) {
  size_t Capacity = FWindow.size();
  while (FWindowSize > 0) {
    size_t Last = (FWindowHead + FWindowSize - 1) % Capacity;
    if (FWindow[Last].Gain < Gain) break;
    FWindowSize--;
  }
  FWindow[(FWindowHead + FWindowSize) % Capacity] = {FFrame, Gain};
  FWindowSize++;
  if (FWindow[FWindowHead].Frame < FFrame - FLookahead) {
    FWindowHead = (FWindowHead + 1) % Capacity;
    FWindowSize--;
  }
}

void TPeakLimiter::Process(float* Frames, int Count) {
  size_t Slots = FNeeded.size();
  for (int I = 0; I < Count; I++) {
    float* Frame = Frames + 2 * I;
    float Peak = std::max(std::fabs(Frame[0]), std::fabs(Frame[1]));
    float Needed = Peak > FCeiling ? FCeiling / Peak : 1.0f;
    PushNeeded(Needed);
    size_t Slot = size_t(FFrame % (long long)Slots);
    // The slot holds the frame that entered Lookahead frames ago; swap it for the new one.
    float Left = FDelay[2 * Slot], Right = FDelay[2 * Slot + 1];
    float OutNeeded = FNeeded[Slot];
    FDelay[2 * Slot] = Frame[0];
    FDelay[2 * Slot + 1] = Frame[1];
    FNeeded[Slot] = Needed;
    float Target = WindowMinimum();
    FGain += (Target - FGain) * (Target < FGain ? FAttack : FRelease);
    // The smooth gain is nearly always low enough; the hard limit catches the rest.
    float Gain = std::min(FGain, OutNeeded);
    // The clamp only takes off what rounding of the gain may have left above the ceiling.
    Frame[0] = std::clamp(Left * Gain, -FCeiling, FCeiling);
    Frame[1] = std::clamp(Right * Gain, -FCeiling, FCeiling);
    FFrame++;
  }
}
