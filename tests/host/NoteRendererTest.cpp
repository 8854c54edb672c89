/*
 * Drives the note renderer and the peak limiter and measures the samples that come out. The fake
 * plugin's voices put out a constant, so level, envelope and timing in the output come from the
 * host's side. The renderer tests list notes, pull sound in pieces, then check the output or the
 * counts kept by the fake. Buffers are interleaved stereo: frame F has its left sample at 2 * F
 * and its right one after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/NoteRenderer.h"
#include "host/PeakLimiter.h"
#include "tests/host/FakePlugin.h"

namespace {

constexpr int Rate = 48000;

// Render returns the number of frames it wrote, and 0 at the end. The last request can ask for
// more than the buffer has left, so this relies on Render stopping at TotalFrames.
std::vector<float> RenderAll(TNoteRenderer& Renderer) {
  std::vector<float> Out(size_t(Renderer.TotalFrames()) * 2);
  int64_t Done = 0;
  // Odd request sizes: the renderer splits by its own block grid and the notes, not by these.
  while (int N = Renderer.Render(Out.data() + 2 * Done, 1000)) Done += N;
  EXPECT_EQ(Done, Renderer.TotalFrames());
  return Out;
}

// Looks at the left channel only and returns a frame number, or -1 if there is none.
int64_t FirstNonZero(const std::vector<float>& Out, int64_t From = 0) {
  for (int64_t F = From; F < int64_t(Out.size() / 2); F++)
    if (Out[size_t(2 * F)] != 0) return F;
  return -1;
}

int64_t FirstZero(const std::vector<float>& Out, int64_t From) {
  for (int64_t F = From; F < int64_t(Out.size() / 2); F++)
    if (Out[size_t(2 * F)] == 0) return F;
  return -1;
}

// Compares each sample with the one two places back, its neighbour in the same channel.
float LargestStep(const std::vector<float>& Out) {
  float Step = 0;
  for (size_t I = 2; I < Out.size(); I++) Step = std::max(Step, std::fabs(Out[I] - Out[I - 2]));
  return Step;
}

TRenderSettings Settings(int Block = 256, int Polyphony = 16, double Tail = 0.1) {
  TRenderSettings S;
  S.SampleRate = Rate;
  S.BlockSize = Block;
  S.Polyphony = Polyphony;
  S.TailSeconds = Tail;
  return S;
}

}  // namespace

TEST(NoteRenderer, NotesStartAndEndOnExactFrames) {
  TFakePlugin Plugin(nullptr, {});
  // 0.25 s and 0.5 s are not on the 100-frame block grid.
  double Start = 0.2501, End = 0.5003;
  // At 48000 Hz the note runs from frame 12005 (12004.8 rounded) to frame 24014 (24014.4 rounded).
  TNoteRenderer Renderer(Plugin, Settings(100), {{Start, End, 72, 127}});
  std::vector<float> Out = RenderAll(Renderer);
  int64_t StartFrame = std::llrint(Start * Rate), EndFrame = std::llrint(End * Rate);
  int64_t Release = std::lrint(ReleaseSeconds * Rate);
  EXPECT_EQ(FirstNonZero(Out), StartFrame);
  // Held: velocity 127 at the host's headroom, the buffer cleared before each block.
  EXPECT_FLOAT_EQ(Out[size_t(2 * (EndFrame - 1))], VoiceHeadroom);
  EXPECT_FLOAT_EQ(Out[size_t(2 * (EndFrame - 1) + 1)], VoiceHeadroom);
  // The release already lowers the end frame itself and reaches zero on its last frame, hence the
  // - 1 below.
  EXPECT_LT(Out[size_t(2 * EndFrame)], VoiceHeadroom);
  EXPECT_EQ(FirstZero(Out, StartFrame), EndFrame + Release - 1);
  EXPECT_EQ(FirstNonZero(Out, EndFrame + Release), -1);
  EXPECT_LE(Plugin.LargestBlock, 100);
  EXPECT_EQ(Renderer.TotalFrames(), EndFrame + std::llrint(0.1 * Rate));
}

TEST(NoteRenderer, AttackAndReleaseKeepStepsSmall) {
  TFakePlugin Plugin(nullptr, {});  // a constant: the worst case for clicks
  // The second note lasts about five frames (2880 to 2885), so its release begins almost at once.
  // It has to stay within the attack's slope as well.
  TNoteRenderer Renderer(Plugin, Settings(), {{0.01, 0.05, 60, 127}, {0.06, 0.0601, 60, 127}});
  std::vector<float> Out = RenderAll(Renderer);
  float AttackStep = VoiceHeadroom / float(std::lrint(AttackSeconds * Rate));
  EXPECT_LE(LargestStep(Out), AttackStep * 1.0001f);
}

TEST(NoteRenderer, VelocityScalesAndPitchIsCentsFromC5) {
  TFakePlugin Plugin(nullptr, {});
  // Pitch is (key - 72) * 100: key 84 gives 1200, key 60 gives -1200 and key 73 gives 100.
  TNoteRenderer Renderer(Plugin, Settings(), {{0, 0.1, 84, 127}, {0.2, 0.3, 60, 64}, {0.4, 0.5, 73, 1}});
  std::vector<float> Out = RenderAll(Renderer);
  ASSERT_EQ(Plugin.Voices.size(), 3u);
  EXPECT_FLOAT_EQ(Plugin.Voices[0]->Pitch, 1200.0f);
  EXPECT_FLOAT_EQ(Plugin.Voices[1]->Pitch, -1200.0f);
  EXPECT_FLOAT_EQ(Plugin.Voices[2]->Pitch, 100.0f);
  // Frame 12000 is in the middle of the second note, so velocity 64 sets the level there.
  EXPECT_FLOAT_EQ(Out[size_t(2 * std::llrint(0.25 * Rate))], VoiceHeadroom * 64 / 127);
  EXPECT_NE(Plugin.Voices[0]->Tag, Plugin.Voices[1]->Tag);
}

TEST(NoteRenderer, OldestNoteIsStolenBeyondThePolyphony) {
  TFakePlugin Plugin(nullptr, {});
  {
    TNoteRenderer Renderer(Plugin, Settings(64, 2),
                           {{0.0, 1.0, 60, 100}, {0.1, 1.0, 64, 100}, {0.2, 1.0, 67, 100}});
    RenderAll(Renderer);
    ASSERT_EQ(Plugin.Voices.size(), 3u);
    // The first note gave way at 0.2 s after a short fade; the others played to their end.
    int64_t Stolen = Plugin.Voices[0]->FramesRendered;
    EXPECT_GE(Stolen, std::llrint(0.2 * Rate));
    // The 64 allows one block more than the fade itself.
    EXPECT_LE(Stolen, std::llrint((0.2 + StealSeconds) * Rate) + 64);
    EXPECT_GE(Plugin.Voices[1]->FramesRendered, std::llrint(0.9 * Rate));
    EXPECT_LE(Plugin.MaxLive, 3);  // two and the one fading out
    EXPECT_EQ(Plugin.Kills, 3);
  }
  EXPECT_EQ(Plugin.Live, 0);
}

TEST(NoteRenderer, NotesOfNoLengthStillEnd) {
  TFakePlugin Plugin(nullptr, {});
  // One note ends where it starts, the other before it starts.
  TNoteRenderer Renderer(Plugin, Settings(), {{0.1, 0.1, 60, 100}, {0.1, 0.05, 62, 100}});
  RenderAll(Renderer);
  EXPECT_EQ(Plugin.Kills, 2);
  EXPECT_EQ(Plugin.Live, 0);
  // The bound is one frame of note, the release and one block of 256.
  for (const auto& Voice : Plugin.Voices) EXPECT_LE(Voice->FramesRendered, 1 + std::lrint(ReleaseSeconds * Rate) + 256);
}

TEST(NoteRenderer, VoicesStillSoundingAreKilledWithTheRenderer) {
  TFakePlugin Plugin(nullptr, {});
  {
    TNoteRenderer Renderer(Plugin, Settings(), {{0, 5, 60, 100}, {0, 5, 64, 100}});
    // Room for 1000 stereo frames, far short of the 5 seconds that the notes last.
    std::vector<float> Part(2000);
    Renderer.Render(Part.data(), 1000);
    EXPECT_EQ(Plugin.Live, 2);
  }
  EXPECT_EQ(Plugin.Live, 0);
  EXPECT_EQ(Plugin.Kills, 2);
}

TEST(NoteRenderer, LoudChordsAreLimitedBelowFullScale) {
  TFakePlugin Plugin(nullptr, {});
  std::vector<TNote> Chord;
  for (int K = 0; K < 8; K++) Chord.push_back({0.1, 0.3, 60 + K, 127});
  TNoteRenderer Renderer(Plugin, Settings(), Chord);
  std::vector<float> Out = RenderAll(Renderer);
  float Peak = 0;
  for (float S : Out) Peak = std::max(Peak, std::fabs(S));
  // The lower bound below keeps a limiter that turns the chord down too far from passing.
  EXPECT_LE(Peak, 0.977f + 1e-6f);
  EXPECT_GT(Peak, 0.9f);
}

TEST(PeakLimiter, QuietSignalPassesUnchangedAfterTheLatency) {
  TPeakLimiter Limiter(Rate);
  std::vector<float> In(4000), Out;
  for (size_t I = 0; I < In.size(); I++) In[I] = 0.5f * float(std::sin(0.01 * double(I)));
  // Process works in place, so the input is kept for comparison.
  Out = In;
  Limiter.Process(Out.data(), int(Out.size() / 2));
  // Latency counts frames, each of two floats. The comparison is exact: a quiet signal must not be
  // scaled at all.
  size_t Delay = size_t(Limiter.Latency()) * 2;
  for (size_t I = 0; I + Delay < Out.size(); I++) ASSERT_EQ(Out[I + Delay], In[I]) << I;
}

TEST(PeakLimiter, LoudSignalNeverPassesTheCeilingAndRecovers) {
  TPeakLimiter Limiter(Rate, 0.9f);
  std::vector<float> Frames(2 * Rate);
  for (int I = 0; I < Rate; I++) {
    float Amplitude = I < Rate / 4 ? 3.0f : 0.3f;  // a loud burst, then quiet
    Frames[size_t(2 * I)] = Frames[size_t(2 * I + 1)] = Amplitude * float(std::sin(0.05 * I));
  }
  Limiter.Process(Frames.data(), Rate);
  float LoudPeak = 0, LatePeak = 0;
  for (int I = 0; I < Rate; I++) {
    float S = std::fabs(Frames[size_t(2 * I)]);
    if (I < Rate / 4) LoudPeak = std::max(LoudPeak, S);
    // Measured after frame 36000, half a second after the burst ends at 12000.
    if (I > Rate * 3 / 4) LatePeak = std::max(LatePeak, S);
  }
  EXPECT_LE(LoudPeak, 0.9f);
  EXPECT_GT(LoudPeak, 0.8f);
  EXPECT_NEAR(LatePeak, 0.3f, 0.01f);  // the gain is back to 1
}
