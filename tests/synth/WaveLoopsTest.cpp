/*
 * Runs the wave loops on their own, without a plug-in, against the same sums worked out frame by
 * frame. Each loop works on one channel of an interleaved buffer and returns the phase for the
 * next block. The results are compared exactly, so the order of the float operations is part of
 * what is tested.
 */
#include "synth/WaveLoops.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/plugin/TestHost.h"

namespace {

constexpr int32_t N = 96;

struct TLoopFixture {
  std::vector<float> Table = std::vector<float>(ZerfaWaveTableLength);
  std::vector<float> Buffer = std::vector<float>(2 * N);
  TLoopFixture() {
    for (int32_t I = 0; I < ZerfaWaveTableLength; ++I) Table[I] = TTestHost::TableValue(1, I);
    // The pattern runs from -0.3 to 0.45 and never hits 0, so adding, modulating and leaving a
    // sample alone give different results.
    for (int32_t I = 0; I < 2 * N; ++I) Buffer[I] = 0.125f * float(I % 7) - 0.3f;
  }
};

TEST(WaveLoops, SetAddAndModulatePerFrame) {
  TLoopFixture F;
  const std::vector<float> Before = F.Buffer;
  // Close to the top of the range: the first step already passes 2^32 and wraps to 0x00134567.
  const uint32_t Phase = 0xFFF00000u, Speed = 0x01234567u;
  const float Gain = 0.7f;
  const float* W = F.Table.data();
  std::vector<float> Set = F.Buffer, Add = F.Buffer, Mod = F.Buffer;
  EXPECT_EQ(SetLoop(Set.data(), N, W, Phase, Speed, Gain), Phase + uint32_t(N) * Speed);
  EXPECT_EQ(AddLoop(Add.data(), N, W, Phase, Speed, Gain), Phase + uint32_t(N) * Speed);
  EXPECT_EQ(ModulateLoop(Mod.data(), N, W, Phase, Speed, Gain), Phase + uint32_t(N) * Speed);
  for (int32_t I = 0; I < N; ++I) {
    const float V = W[(Phase + uint32_t(I) * Speed) >> 18];
    ASSERT_EQ(Set[2 * I], V * Gain);
    ASSERT_EQ(Add[2 * I], Before[2 * I] + V * Gain);
    ASSERT_EQ(Mod[2 * I], Before[2 * I] - Before[2 * I] * V * Gain);
    // The other channel is not touched.
    ASSERT_EQ(Set[2 * I + 1], Before[2 * I + 1]);
    ASSERT_EQ(Mod[2 * I + 1], Before[2 * I + 1]);
  }
}

// Frame by frame: the first copy sets (or adds), the copies j = 1 .. k-1 add in turn.
std::vector<float> SmoothedReference(std::vector<float> Buffer, const float* W, uint32_t Phase, uint32_t Speed,
                                     float Gain, bool First) {
  // One copy for each full 1 << 22 of speed, but at least one. A speed of 1 << 23 gives 2 copies,
  // 4194304 apart, each at half the gain.
  const uint32_t K = Speed >> 22 ? Speed >> 22 : 1;
  // The speed is taken as signed here, so from 0x80000000 up the copies step backwards: 0xF0000000
  // gives 960 copies at a distance of -279620.
  const int32_t D = int32_t(Speed) / int32_t(K);
  const float G = Gain / float(K);
  for (int32_t I = 0; I < N; ++I) {
    const uint32_t P = Phase + uint32_t(I) * Speed;
    float Out = First ? W[P >> 18] * G : Buffer[2 * I] + W[P >> 18] * G;
    for (uint32_t J = 1; J < K; ++J) Out = Out + W[(P + J * uint32_t(D)) >> 18] * G;
    Buffer[2 * I] = Out;
  }
  return Buffer;
}

TEST(WaveLoops, SmoothedLoopAgainstDirectComputation) {
  TLoopFixture F;
  // Chosen around the limits: one copy up to and including 1 << 22, two at 1 << 23, 511 at the
  // largest positive speed, and then a negative one.
  const uint32_t Speeds[] = {1000, (1u << 22) - 1, 1u << 22, 1u << 23, 0x12345678u, 0x7FFFFFFFu, 0xF0000000u};
  for (uint32_t Speed : Speeds)
    for (bool First : {true, false}) {
      std::vector<float> Out = F.Buffer;
      const uint32_t End = SmoothedLoop(Out.data(), N, F.Table.data(), 0x40000000u, Speed, 0.9f, First);
      EXPECT_EQ(End, 0x40000000u + uint32_t(N) * Speed);
      const std::vector<float> Expected = SmoothedReference(F.Buffer, F.Table.data(), 0x40000000u, Speed, 0.9f, First);
      // The right channel is compared as well, which shows that it was left alone.
      for (int32_t I = 0; I < 2 * N; ++I) ASSERT_EQ(Out[I], Expected[I]) << Speed << " " << First << " " << I;
    }
}

TEST(WaveLoops, SlowSmoothedLoopEqualsThePlainOne) {
  TLoopFixture F;
  std::vector<float> Smoothed = F.Buffer, Plain = F.Buffer;
  // 3000000 is below 1 << 22, so there is a single copy at full gain.
  SmoothedLoop(Smoothed.data(), N, F.Table.data(), 77, 3000000, 0.5f, true);
  SetLoop(Plain.data(), N, F.Table.data(), 77, 3000000, 0.5f);
  EXPECT_EQ(Smoothed, Plain);
}

TEST(WaveLoops, ZeroFramesWriteNothing) {
  TLoopFixture F;
  const std::vector<float> Before = F.Buffer;
  EXPECT_EQ(SetLoop(F.Buffer.data(), 0, F.Table.data(), 5, 9, 1), 5u);
  // Even with 960 copies to add, no frames means no write and an unchanged phase.
  EXPECT_EQ(SmoothedLoop(F.Buffer.data(), 0, F.Table.data(), 5, 0xF0000000u, 1, false), 5u);
  EXPECT_EQ(F.Buffer, Before);
}

}  // namespace
