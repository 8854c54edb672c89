// A gentle look-ahead peak limiter for the stereo mix: the gain starts to fall a few
// milliseconds before a peak would pass the ceiling and recovers slowly afterwards, so the
// output never clips and quiet passages stay untouched.
#pragma once

#include <cstddef>
#include <vector>

class TPeakLimiter {
 public:
  // Ceiling is the largest absolute sample let through.
  TPeakLimiter(int SampleRate, float Ceiling = 0.977f);
  // Frames come out Latency() frames late; feed that many silent frames at the end to flush.
  int Latency() const { return FLookahead; }
  // Processes Count interleaved stereo frames in place.
  void Process(float* Frames, int Count);

 private:
  struct TWindowEntry {
    long long Frame;
    float Gain;
  };

  float FCeiling;
  int FLookahead;
  float FAttack;
  float FRelease;
  float FGain = 1;
  long long FFrame = 0;
  std::vector<float> FDelay;    // Lookahead stereo frames
  std::vector<float> FNeeded;   // gain each delayed frame needs
  std::vector<TWindowEntry> FWindow;  // rising run of the needed gains ahead (a ring)
  size_t FWindowHead = 0, FWindowSize = 0;

  void PushNeeded(float Gain);
  float WindowMinimum() const { return FWindow[FWindowHead].Gain; }
};
