// The render's inner loops over the N frames of one channel of an interleaved stereo buffer
// (Out points at the channel's first value; frames are 2 floats apart). W is a table of 16384
// samples indexed by Phase >> 18; phases and speeds wrap at 2^32. Each returns the final phase.
#pragma once

#include <cstdint>

// out := W[phase] x Gain
uint32_t SetLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain);
// out := out + W[phase] x Gain
uint32_t AddLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain);
// out := out - out x W[phase] x Gain
uint32_t ModulateLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain);
// The mean of k = max(1, Speed >> 22) copies spread evenly over one sample's advance; sets the
// channel when First, else adds to it.
uint32_t SmoothedLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain,
                      bool First);
