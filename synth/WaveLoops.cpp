/*
 * Mixes one wave-table oscillator into one channel of interleaved stereo, stepping two floats a
 * frame so the other channel stays untouched. The top 14 bits of a wrapping phase pick the entry,
 * and the smoothed loop is built from repeated runs of the set and add loops.
 */
#include "synth/WaveLoops.h"

namespace {
constexpr int PhaseShift = 18;  // 2^32 / 2^18 = 16384 entries a cycle
}

uint32_t SetLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain) {
  for (int32_t I = 0; I < N; ++I, Out += 2, Phase += Speed) *Out = W[Phase >> PhaseShift] * Gain;
  return Phase;
}

uint32_t AddLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain) {
  for (int32_t I = 0; I < N; ++I, Out += 2, Phase += Speed) *Out = *Out + W[Phase >> PhaseShift] * Gain;
  return Phase;
}

uint32_t ModulateLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain) {
  for (int32_t I = 0; I < N; ++I, Out += 2, Phase += Speed) *Out = *Out - *Out * W[Phase >> PhaseShift] * Gain;
  return Phase;
}

uint32_t SmoothedLoop(float* Out, int32_t N, const float* W, uint32_t Phase, uint32_t Speed, float Gain,
                      bool First) {
  uint32_t K = Speed >> 22;
  if (K < 1) K = 1;
  // Speed 3 x 2^22 gives K = 3 and D = 2^22: three passes 16 entries apart, each at a third of the
  // gain.
  const int32_t D = int32_t(Speed) / int32_t(K);
  const float G = Gain / float(K);
  const uint32_t End = First ? SetLoop(Out, N, W, Phase, Speed, G) : AddLoop(Out, N, W, Phase, Speed, G);
  for (uint32_t J = 1; J < K; ++J) AddLoop(Out, N, W, Phase + J * uint32_t(D), Speed, G);
  return End;
}
