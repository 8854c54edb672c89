/*
 * Writes small WAV files and checks how a stretch of one becomes a single-cycle wave table. The
 * loader is expected to mix the channels, resample the chosen frames to the table's length and
 * scale the peak to 1. Unusable input must raise an error naming both the file and the problem.
 */
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "host/ChannelSample.h"
#include "host/HostError.h"
#include "plugin/ZerfaContract.h"

namespace {

class ChannelSample : public testing::Test {
 protected:
  void SetUp() override {
    Folder = std::filesystem::temp_directory_path() / ("trivane-sample-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // A stereo file whose channels average to Mono.
  std::string Write(const std::string& Name, const std::vector<float>& Mono) {
    std::string Path = (Folder / Name).string();
    SF_INFO Info{};
    Info.samplerate = 44100;
    Info.channels = 2;
    Info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* File = sf_open(Path.c_str(), SFM_WRITE, &Info);
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // string.
    EXPECT_NE(File, nullptr);
    std::vector<float> Frames;
    for (float S : Mono) {
      Frames.push_back(S * 1.5f);
      Frames.push_back(S * 0.5f);
    }
    // The count is in frames, not samples: one per Mono entry, though Frames holds two floats for
    // each.
    sf_writef_float(File, Frames.data(), sf_count_t(Mono.size()));
    sf_close(File);
    return Path;
  }

  std::filesystem::path Folder;
};

// The last sample lies one step before the cycle closes, so repeating the cycle does not double
// the zero.
std::vector<float> SineCycle(int Length, float Amplitude) {
  std::vector<float> Cycle(static_cast<size_t>(Length));
  for (int I = 0; I < Length; I++) Cycle[size_t(I)] = Amplitude * float(std::sin(2 * M_PI * I / Length));
  return Cycle;
}

}  // namespace

TEST_F(ChannelSample, OneCycleBecomesAFullTableAtPeakOne) {
  for (int Length : {600, 40000}) {  // shorter and longer than the table
    std::vector<float> Table = LoadChannelSample(Write("cycle.wav", SineCycle(Length, 0.25f)));
    ASSERT_EQ(Table.size(), size_t(ZerfaWaveTableLength));
    double Worst = 0;
    // For a cycle longer than the table the expected sine is read at J + 0.5, the middle of the
    // stretch that entry J covers; for a shorter one at J itself.
    for (int J = 0; J < ZerfaWaveTableLength; J++)
      Worst = std::max(Worst, std::fabs(Table[size_t(J)] - std::sin(2 * M_PI * (J + (Length > ZerfaWaveTableLength ? 0.5 : 0)) / ZerfaWaveTableLength)));
    EXPECT_LT(Worst, 2e-3) << Length;
  }
}

TEST_F(ChannelSample, ACycleCanBeTakenFromTheMiddle) {
  std::vector<float> Mono(1000, 0.0f);
  std::vector<float> Cycle = SineCycle(200, 0.5f);
  std::copy(Cycle.begin(), Cycle.end(), Mono.begin() + 300);
  std::vector<float> Table = LoadChannelSample(Write("long.wav", Mono), 300, 200);
  // The peak of 0.5 must be scaled to 1 and fall a quarter of the way in. Silence taken from
  // around the cycle would move it.
  EXPECT_NEAR(Table[ZerfaWaveTableLength / 4], 1.0f, 1e-3);
  EXPECT_NEAR(Table[3 * ZerfaWaveTableLength / 4], -1.0f, 1e-3);
}

TEST_F(ChannelSample, BadInputIsNamed) {
  std::string Silent = Write("silent.wav", std::vector<float>(100, 0.0f));
  std::string Short = Write("short.wav", SineCycle(100, 1));
  std::string Text = (Folder / "text.wav").string();
  FILE* F = std::fopen(Text.c_str(), "w");
  std::fputs("not audio", F);
  std::fclose(F);
  struct TCase {
    std::string Path;
    int64_t Start, Length;
    const char* Message;
  };
  // The short file has frames 0 to 99. Starting at 50 and taking 60 ends at 110, past the end, and
  // a start at 100 leaves nothing to read.
  for (const TCase& C : {TCase{Silent, 0, 0, "silent"}, TCase{Short, 50, 60, "ends at frame 110"},
                         TCase{Short, 100, 0, "starts at frame 100"}, TCase{Text, 0, 0, "cannot read as audio"},
                         TCase{(Folder / "missing.wav").string(), 0, 0, "cannot read as audio"}}) {
    try {
      LoadChannelSample(C.Path, C.Start, C.Length);
      ADD_FAILURE() << C.Path;
    } catch (const EHostError& Error) {
      std::string Message = Error.what();
      EXPECT_NE(Message.find(C.Path), std::string::npos) << Message;
      EXPECT_NE(Message.find(C.Message), std::string::npos) << Message;
    }
  }
}
