/*
 * Renders voices and compares the samples and phases with values computed directly from the
 * tables. Trigger starts a voice from the current parameters, Render runs one block of interleaved
 * left and right frames, and the voice's phases carry the position on to the next block. Sample
 * values are compared exactly, so the expected expressions use the same order of float operations
 * as the render. The random generator's seed is shared state: tests that depend on it set it just
 * before the draws they predict.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <deque>

#include "synth/Random.h"
#include "synth/WaveLoops.h"
#include "tests/synth/PlugFixture.h"

namespace {

// Fills the buffers before a render, so a frame that was not written stands out.
constexpr float Sentinel = 9.0f;

class RenderTest : public PlugFixture {
protected:
  void SetUp() override {
    PlugFixture::SetUp();
    // The phase speeds depend on the sample rate, so it is fixed before any voice starts.
    Plug->Dispatch(4, 0, 48000);
  }

  TVoiceRec* Trigger(float Pitch) {
    Params.emplace_back().Pitch = Pitch;
    return static_cast<TVoiceRec*>(Plug->TriggerVoice(&Params.back(), 1));
  }
  // N counts frames, so the buffer holds 2 x N floats.
  std::vector<float> Render(TVoiceRec* Voice, int32_t N) {
    std::vector<float> Buffer(2 * N, Sentinel);
    int32_t Length = N;
    EXPECT_EQ(Plug->RenderVoice(Voice, Buffer.data(), &Length), 0);
    return Buffer;
  }
  uint32_t Speed(float Cents) const { return uint32_t(Plug->SpeedFromPitch(Cents)); }
  void Set(int32_t Index, int32_t Value) { Plug->ProcessParam(Index, Value, ppStore); }

  // A deque does not move its elements when it grows at the end, so the addresses handed to
  // TriggerVoice stay valid for the whole test. A vector would break that.
  std::deque<TZerfaVoiceParams> Params;
};

TEST_F(RenderTest, MonoVoiceRendersTheLeftPassAndCopiesIt) {
  Set(1, 1);  // oscillator 1: saw table 1
  Set(6, 64);
  Set(8, 2);  // oscillator 2: table 2, a fifth up
  Set(9, 7);
  TVoiceRec* Voice = Trigger(-300);
  EXPECT_EQ(Voice->Stereo, 0);
  constexpr int32_t N = 80;
  const std::vector<float> Out = Render(Voice, N);
  const uint32_t V1 = Speed(-300), V2 = Speed(-300.0f + 700.0f);
  for (uint32_t I = 0; I < N; ++I) {
    // The phase is a 32-bit fraction of a cycle, and its top 14 bits index the table. A mix of 64
    // gives both oscillators a level of 0.5.
    const float Expected = Table(1)[(I * V1) >> 18] * 0.5f + Table(2)[(I * V2) >> 18] * 0.5f;
    ASSERT_EQ(Out[2 * I], Expected) << I;
    // Compared as bits, since the right channel is a copy: float equality would let 0 and -0 pass
    // as the same.
    ASSERT_EQ(std::bit_cast<uint32_t>(Out[2 * I + 1]), std::bit_cast<uint32_t>(Out[2 * I])) << I;
  }
  EXPECT_EQ(Voice->Phase[0][chLeft], N * V1);
  EXPECT_EQ(Voice->Phase[1][chLeft], N * V2);
  // The silent oscillator 3 still advances, at its own speed.
  EXPECT_EQ(Voice->Phase[2][chLeft], N * Speed(-300));
  // A mono voice keeps its right phases in step, so that a later change to stereo starts from the
  // current position.
  for (auto& Phase : Voice->Phase) EXPECT_EQ(Phase[chRight], Phase[chLeft]);
  Plug->KillVoice(Voice);
}

TEST_F(RenderTest, StereoPassUsesRightGainPhaseOffsetAndDetune) {
  Set(1, 1);
  Set(0, -32);  // gains 1 left, 0.5 right
  Set(4, 16);   // right starts an eighth of a cycle later (16 x 33554431)
  Set(5, -20);  // and 20 cents lower
  TVoiceRec* Voice = Trigger(0);
  EXPECT_EQ(Voice->Stereo, 1);
  constexpr int32_t N = 40;
  const std::vector<float> Out = Render(Voice, N);
  const uint32_t VL = Speed(0), VR = Speed(-20), Start = 16u * 33554431u;
  for (uint32_t I = 0; I < N; ++I) {
    ASSERT_EQ(Out[2 * I], Table(1)[(I * VL) >> 18]) << I;
    ASSERT_EQ(Out[2 * I + 1], Table(1)[(Start + I * VR) >> 18] * 0.5f) << I;
  }
  EXPECT_EQ(Voice->Phase[0][chRight], Start + N * VR);
  Plug->KillVoice(Voice);
}

TEST_F(RenderTest, StereoIsOneWayForSoundingVoices) {
  Set(1, 1);
  TVoiceRec* A = Trigger(0);
  Render(A, 16);
  EXPECT_EQ(A->Stereo, 0);
  Set(5, 10);  // detune: the right channel runs apart
  Render(A, 16);
  EXPECT_EQ(A->Stereo, 1);
  EXPECT_NE(A->Phase[0][chRight], A->Phase[0][chLeft]);
  Set(5, 0);
  EXPECT_FALSE(Plug->Stereo());
  // Detune is 0 again, yet the phases stay apart by what they drifted in the previous block.
  // Falling back to a mono copy would make the right channel jump.
  const uint32_t RightBefore = A->Phase[0][chRight];
  Render(A, 16);
  EXPECT_EQ(A->Stereo, 1);
  // Still two passes: the right phase goes on from where it was instead of copying the left.
  EXPECT_EQ(A->Phase[0][chRight], RightBefore + 16 * Speed(0));
  EXPECT_NE(A->Phase[0][chRight], A->Phase[0][chLeft]);
  // A new voice takes the present setting, unaffected by A still being in stereo.
  TVoiceRec* B = Trigger(0);
  EXPECT_EQ(B->Stereo, 0);
  Render(B, 16);
  EXPECT_EQ(B->Stereo, 0);
  Plug->KillVoice(A);
  Plug->KillVoice(B);
}

TEST_F(RenderTest, InvertedOscillatorContributesTheNegatedWave) {
  Set(1, 3);
  TVoiceRec* Plain = Trigger(250);
  const std::vector<float> Up = Render(Plain, 50);
  Plug->SetInvert(0, true);
  // Both voices start at phase 0 with the same pitch, so their samples line up one to one.
  TVoiceRec* Inverted = Trigger(250);
  const std::vector<float> Down = Render(Inverted, 50);
  for (int32_t I = 0; I < 100; ++I) ASSERT_EQ(Down[I], -Up[I]) << I;
  Plug->KillVoice(Plain);
  Plug->KillVoice(Inverted);
}

TEST_F(RenderTest, AmplitudeModulation) {
  const std::vector<float> Ones(ZerfaWaveTableLength, 1.0f);
  Plug->Dispatch(10, 0, reinterpret_cast<intptr_t>(Ones.data()));
  Set(1, 1);
  Set(15, 6);  // oscillator 3 plays the all-ones sample
  // With AM on, oscillator 3 no longer takes level from the others, so oscillator 1 stays at full
  // level even at a mix of 128.
  Plug->SetAMOn(true);
  Set(13, 128);
  TVoiceRec* Voice = Trigger(0);
  std::vector<float> Out = Render(Voice, 64);
  // Full depth with a modulator of 1 leaves x - x x 1 x 1 = 0.
  for (float V : Out) ASSERT_EQ(V, 0.0f);
  // Half depth halves what oscillator 1 wrote: out x (1 - 0.5).
  Set(13, 64);
  TVoiceRec* Half = Trigger(0);
  Out = Render(Half, 64);
  const uint32_t V = Speed(0);
  for (uint32_t I = 0; I < 64; ++I) {
    const float O1 = Table(1)[(I * V) >> 18];
    ASSERT_EQ(Out[2 * I], O1 - O1 * 1.0f * 0.5f) << I;
  }
  Plug->KillVoice(Voice);
  Plug->KillVoice(Half);
}

TEST_F(RenderTest, VoicesWithoutRandomnessArePhaseAligned) {
  Set(1, 2);
  TVoiceRec* A = Trigger(0);
  const std::vector<float> First = Render(A, 30);
  // A has already moved on by 30 frames; B still starts from the beginning of the cycle.
  TVoiceRec* B = Trigger(0);
  for (auto& Phase : B->Phase) EXPECT_EQ(Phase[chLeft], 0u);
  EXPECT_EQ(Render(B, 30), First);
  Plug->KillVoice(A);
  Plug->KillVoice(B);
}

// The generator recomputed: s := s x 134775813 + 1, draw (N x s) >> 32.
uint32_t NextDraw(uint32_t& S, uint32_t N) {
  // The state advances before the draw is taken from it. The high half of the 64-bit product keeps
  // the draw within 0..N-1.
  S = S * 134775813u + 1u;
  return uint32_t((uint64_t(N) * S) >> 32);
}

TEST_F(RenderTest, PhaseRandomnessOffsetsEveryStartPhase) {
  Set(20, 64);
  Set(11, 8);  // oscillator 2's right channel starts 8 x 33554431 later
  // Seeded after the settings and right before the trigger, which makes the draws.
  SetRandomSeed(0xC0FFEE);
  TVoiceRec* Voice = Trigger(0);
  uint32_t S = 0xC0FFEE;
  const int32_t R = 1 << 24;
  for (int32_t Osc = 0; Osc < 3; ++Osc) {
    const uint32_t Base = Osc == 1 ? 8u * 33554431u : 0u;
    // The draw less R / 2 lies in -8388608..8388607, and x 256 spreads that over the whole 32-bit
    // cycle. Each oscillator draws for its left phase first and then for its right.
    const uint32_t Left = uint32_t(int64_t(NextDraw(S, R)) - R / 2) * 256u;
    const uint32_t Right = Base + uint32_t(int64_t(NextDraw(S, R)) - R / 2) * 256u;
    EXPECT_EQ(Voice->Phase[Osc][chLeft], Left) << Osc;
    EXPECT_EQ(Voice->Phase[Osc][chRight], Right) << Osc;
  }
  // The final state matches only if the trigger made exactly these six draws.
  EXPECT_EQ(RandomSeed(), S);
  Plug->KillVoice(Voice);
}

TEST_F(RenderTest, NoiseDrawsANewSpeedPerBlockAndChannelEvenWhenSilent) {
  Set(1, 5);  // oscillator 1 sounds noise
  Set(8, 5);  // oscillator 2 is noise too, but silent (mix 0)
  TVoiceRec* Voice = Trigger(0);
  // S runs on through all three blocks, so an extra or missing draw in one block upsets the
  // following ones.
  SetRandomSeed(42);
  uint32_t S = 42;
  constexpr int32_t N = 20;
  for (int Block = 0; Block < 3; ++Block) {
    uint32_t Before[3][2];
    std::memcpy(Before, Voice->Phase, sizeof Before);
    const std::vector<float> Out = Render(Voice, N);
    // Indexed by channel first, unlike Phase, because the render finishes all oscillators of the
    // left pass before the right one. The draws have to be predicted in that order.
    uint32_t Speeds[2][3];
    for (int Ch = 0; Ch < 2; ++Ch) {
      // A noise speed lies in 627494..1254987 and ignores the voice's pitch.
      Speeds[Ch][0] = 627494 + NextDraw(S, 627494);
      Speeds[Ch][1] = 627494 + NextDraw(S, 627494);
      Speeds[Ch][2] = Speed(0);
    }
    for (int Ch = 0; Ch < 2; ++Ch)
      for (int Osc = 0; Osc < 3; ++Osc) {
        EXPECT_GE(Speeds[Ch][Osc], 627494u);
        EXPECT_EQ(Voice->Phase[Osc][Ch], Before[Osc][Ch] + N * Speeds[Ch][Osc]) << Block << " " << Ch << " " << Osc;
      }
    for (uint32_t I = 0; I < N; ++I)
      ASSERT_EQ(Out[2 * I + 1], Table(5)[(Before[0][chRight] + I * Speeds[1][0]) >> 18]) << I;
  }
  Plug->KillVoice(Voice);
}

TEST_F(RenderTest, HighQualitySmoothsEligibleTablesOnly) {
  Plug->Dispatch(1, 0, 2);
  Set(1, 1);
  Set(2, 24);
  constexpr int32_t N = 32;
  const uint32_t V = Speed(3600 + 2400);
  // Below two copies smoothing equals the plain loop, and the test could not tell them apart.
  ASSERT_GE(V >> 22, 2u);
  TVoiceRec* Voice = Trigger(3600);
  std::vector<float> Expected(2 * N, Sentinel);
  SmoothedLoop(Expected.data(), N, Table(1), 0, V, 1.0f, true);
  const std::vector<float> Out = Render(Voice, N);
  // SmoothedLoop fills only the left slot of each frame, so only the even entries are compared.
  for (int32_t I = 0; I < N; ++I) ASSERT_EQ(Out[2 * I], Expected[2 * I]) << I;
  // Table 0 is never smoothed.
  Set(1, 0);
  TVoiceRec* Plain = Trigger(3600);
  const std::vector<float> Sine = Render(Plain, N);
  for (uint32_t I = 0; I < N; ++I) ASSERT_EQ(Sine[2 * I], Table(0)[(I * V) >> 18]) << I;
  Plug->KillVoice(Voice);
  Plug->KillVoice(Plain);
}

TEST_F(RenderTest, EmptyOrInvalidBlocksWriteNothingAndKeepPhases) {
  Set(1, 1);
  // A pan makes the voice stereo, so the early return has to protect the phases of both passes.
  Set(7, 3);
  TVoiceRec* Voice = Trigger(0);
  Render(Voice, 10);
  uint32_t Before[3][2];
  std::memcpy(Before, Voice->Phase, sizeof Before);
  std::vector<float> Buffer(8, Sentinel);
  int32_t Zero = 0, Negative = -5, Min = INT32_MIN;
  EXPECT_EQ(Plug->RenderVoice(Voice, Buffer.data(), &Zero), 0);
  EXPECT_EQ(Plug->RenderVoice(Voice, Buffer.data(), &Negative), 0);
  EXPECT_EQ(Plug->RenderVoice(Voice, Buffer.data(), &Min), 0);
  // A missing length, buffer or voice counts as an empty block and also returns 0.
  EXPECT_EQ(Plug->RenderVoice(Voice, Buffer.data(), nullptr), 0);
  int32_t Four = 4;
  EXPECT_EQ(Plug->RenderVoice(Voice, nullptr, &Four), 0);
  EXPECT_EQ(Plug->RenderVoice(nullptr, Buffer.data(), &Four), 0);
  for (float V : Buffer) EXPECT_EQ(V, Sentinel);
  EXPECT_EQ(std::memcmp(Before, Voice->Phase, sizeof Before), 0);
  Plug->KillVoice(Voice);
}

TEST_F(RenderTest, NullVoiceParamsPlayAtPitchZero) {
  Set(1, 1);
  auto* Voice = static_cast<TVoiceRec*>(Plug->TriggerVoice(nullptr, 5));
  ASSERT_NE(Voice, nullptr);
  EXPECT_EQ(Voice->HostVoiceTag, 5);
  Render(Voice, 12);
  EXPECT_EQ(Voice->Phase[0][chLeft], 12 * Speed(0));
  Plug->KillVoice(Voice);
}

TEST_F(RenderTest, KillIgnoresHandlesNotInTheList) {
  TVoiceRec* A = Trigger(0);
  TVoiceRec* B = Trigger(0);
  EXPECT_EQ(Plug->VoiceCount(), 2);
  // This record lives on the stack, so trying to free it would be fatal.
  TVoiceRec Stranger;
  Plug->KillVoice(&Stranger);
  Plug->KillVoice(nullptr);
  Plug->KillVoice(A);
  // The second call for the same handle must not lower the count again.
  Plug->KillVoice(A);
  EXPECT_EQ(Plug->VoiceCount(), 1);
  Plug->KillVoice(B);
  EXPECT_EQ(Plug->VoiceCount(), 0);
  // Voices the host never kills go with the instance.
  Trigger(0);
}

}  // namespace
