// The trivane program end to end: run as a child process, its files read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/DemoPhrase.h"
#include "host/HostPathService.h"

// POSIX leaves the declaration to the program; it hands this process's environment on to the
// child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Exit is the program's exit code, 128 plus the signal number if a signal ended it, or -1 if it
// could not be started.
struct TRun {
  int Exit;
  std::string Out, Err;
};

// Test programs live in <build>/tests, the programs and libraries in <build>/bin.
std::string BinFolder() {
  // A variable that is set but empty counts as unset. The default is appended without a slash, so
  // ExecutableFolder has to end in one.
  const char* Bin = std::getenv("TRIVANE_BIN");
  return Bin && *Bin ? Bin : ExecutableFolder() + "../bin";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string Slurp(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Gives each test a folder of its own and runs the program as a child process. Run waits for the
// end and collects the output; Start only launches, for tests that act while the program is
// running, and leaves the waiting to the caller.
class TrivaneProgram : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel apart.
    Folder = fs::temp_directory_path() /
             ("trivane-program-" + std::to_string(getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  // Starts the program with its output going to files in the folder; returns the process id.
  pid_t Start(const std::vector<std::string>& Arguments, const std::string& Program = "") {
    std::string Exe = Program.empty() ? BinFolder() + "/trivane" : Program;
    // Argv only points into Exe and Arguments, which both live until the spawn call returns. The
    // casts are needed because the call takes char* pointers, and the list must end with a null.
    std::vector<char*> Argv{const_cast<char*>(Exe.c_str())};
    for (const std::string& A : Arguments) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    std::string OutPath = (Folder / ".stdout").string(), ErrPath = (Folder / ".stderr").string();
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Descriptors 1 and 2 are opened in the child, truncated, so text from an earlier run never
    // shows. Files, unlike pipes, cannot fill up and block a child that nobody reads from.
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t Child = 0;
    // Exe is taken as a path, without a search through PATH. The call returns its error number
    // instead of setting errno.
    int Spawned = posix_spawn(&Child, Exe.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Spawned != 0) {
      // A fatal FAIL would need a function that returns void, so the failure is only recorded and
      // -1 tells the caller.
      ADD_FAILURE() << "cannot run " << Exe;
      return -1;
    }
    return Child;
  }

  TRun Run(const std::vector<std::string>& Arguments, const std::string& Program = "") {
    pid_t Child = Start(Arguments, Program);
    if (Child < 0) return {-1, "", ""};
    std::string OutPath = (Folder / ".stdout").string(), ErrPath = (Folder / ".stderr").string();
    int Status = 0;
    // Waits before reading, so that both files hold the whole output.
    waitpid(Child, &Status, 0);
    // For example, an end by SIGTERM (15) becomes 143, which no test mistakes for a normal exit
    // code of 0, 1 or 2.
    TRun Result{WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status), Slurp(OutPath), Slurp(ErrPath)};
    // Removed so that Listing shows just what the test and the program left behind.
    fs::remove(OutPath);
    fs::remove(ErrPath);
    return Result;
  }

  std::string PathOf(const std::string& Name) const { return (Folder / Name).string(); }

  // Sorted because a directory iterator gives names in no particular order.
  std::vector<std::string> Listing() const {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  static bool HavePlugin() { return fs::exists(BinFolder() + "/ZerfaPlug_x64.dll"); }

  fs::path Folder;
};

// A macro, because GTEST_SKIP returns from the function it stands in; inside a helper it would not
// leave the test. Use it before anything that needs the plugin.
#define NEED_PLUGIN() \
  if (!HavePlugin()) GTEST_SKIP() << "no ZerfaPlug_x64.dll in " << BinFolder()

struct TSound {
  // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
  SF_INFO Info{};
  std::vector<float> Frames;
};

TSound ReadSound(const std::string& Path) {
  TSound Sound;
  SNDFILE* File = sf_open(Path.c_str(), SFM_READ, &Sound.Info);
  EXPECT_NE(File, nullptr) << Path;
  // The check above does not leave the function, so a failed open returns here with no frames.
  if (!File) return Sound;
  // Info.frames counts frames; the buffer needs one float for each channel of each frame.
  Sound.Frames.resize(size_t(Sound.Info.frames * Sound.Info.channels));
  sf_readf_float(File, Sound.Frames.data(), Sound.Info.frames);
  sf_close(File);
  return Sound;
}

// A format-0 file at 120 beats a minute, 480 ticks a quarter: notes as (start tick, length, key).
std::string MidiFile(const std::vector<std::array<int, 3>>& Notes) {
  struct TEvent {
    int Tick, Status, Key, Velocity;
  };
  std::vector<TEvent> Events;
  for (auto [Start, Length, Key] : Notes) {
    // 0x90 is note on and 0x80 note off, both on the first channel.
    Events.push_back({Start, 0x90, Key, 100});
    Events.push_back({Start + Length, 0x80, Key, 0});
  }
  // Stable, so events on the same tick keep the order they were added in: a note that ends where
  // the next listed one starts is released first.
  std::stable_sort(Events.begin(), Events.end(), [](const TEvent& A, const TEvent& B) { return A.Tick < B.Tick; });
  std::string Track;
  int Tick = 0;
  for (const TEvent& E : Events) {
    // The file stores each event's distance from the one before it, not its absolute tick.
    int Delta = E.Tick - Tick;
    Tick = E.Tick;
    // A variable-length number: seven bits a byte, highest part first, with the top bit set on all
    // bytes but the last. 480 is 3 * 128 + 96 and becomes 0x83 0x60.
    std::string Quantity(1, char(Delta & 0x7F));
    for (Delta >>= 7; Delta; Delta >>= 7) Quantity.insert(Quantity.begin(), char(0x80 | (Delta & 0x7F)));
    Track += Quantity + char(E.Status) + char(E.Key) + char(E.Velocity);
  }
  // The end-of-track event, with a distance of 0. The explicit length is needed because the text
  // contains zero bytes.
  Track += std::string("\x00\xFF\x2F\x00", 4);
  // MIDI files store their numbers with the high byte first.
  auto Be32 = [](size_t V) {
    return std::string{char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
  };
  // The header's six bytes are format 0, one track and 0x01E0 = 480 ticks a quarter. No tempo
  // event is written, since 120 beats a minute is the default.
  return std::string("MThd") + Be32(6) + std::string("\x00\x00\x00\x01\x01\xE0", 6) + "MTrk" + Be32(Track.size()) +
         Track;
}

// Runs of spaces as one, so that table rows compare without their column widths.
std::string Squeeze(const std::string& Text) {
  std::string Out;
  // One space at the start of a line is kept, so a row that begins with a space and its number can
  // be searched for. Line breaks are left alone.
  for (char C : Text)
    if (C != ' ' || Out.empty() || Out.back() != ' ') Out += C;
  return Out;
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // program is run on it.
  std::ofstream(Path, std::ios::binary) << Bytes;
}

}  // namespace

TEST_F(TrivaneProgram, NoOrUnknownCommandPrintsTheUsage) {
  for (auto Arguments : {std::vector<std::string>{}, std::vector<std::string>{"fly"}}) {
    TRun R = Run(Arguments);
    // Mistakes on the command line exit with 2; the failures at work tested further down exit with
    // 1.
    EXPECT_EQ(R.Exit, 2);
    EXPECT_NE(R.Err.find("usage: trivane COMMAND"), std::string::npos) << R.Err;
    for (const char* Command : {"render", "info", "state"}) EXPECT_NE(R.Err.find(Command), std::string::npos);
  }
  // A bad option value brings up the usage of that command, not the general one.
  TRun Bad = Run({"render", "--rate", "fast"});
  EXPECT_EQ(Bad.Exit, 2);
  EXPECT_NE(Bad.Err.find("--rate"), std::string::npos);
  EXPECT_NE(Bad.Err.find("usage: trivane render"), std::string::npos);
}

TEST_F(TrivaneProgram, AMissingPluginLibraryIsNamed) {
  // The program in a folder of its own, with the libraries it links but no plugin beside it.
  for (const auto& Entry : fs::directory_iterator(BinFolder())) {
    std::string Name = Entry.path().filename().string();
    // The links get absolute targets because a relative one would be resolved from the test's
    // folder, and BinFolder can be relative if the environment says so.
    if (Name == "trivane")
      fs::copy_file(Entry.path(), Folder / Name);
    else if (Name != "ZerfaPlug_x64.dll" && Entry.is_regular_file())
      fs::create_symlink(fs::absolute(Entry.path()), Folder / Name);
  }
  TRun R = Run({"info"}, PathOf("trivane"));
  EXPECT_EQ(R.Exit, 1);
  // The full path in the error shows that the library was looked for beside the copied program.
  EXPECT_NE(R.Err.find(PathOf("ZerfaPlug_x64.dll")), std::string::npos) << R.Err;
}

TEST_F(TrivaneProgram, AnUnreadableMidiFileIsNamedAndWritesNothing) {
  WriteFile(PathOf("song.mid"), "RIFF this is no MIDI at all");
  // The whole file has 35 bytes: 14 of header, 8 of track header and 13 of events. Cut at 30, the
  // track promises 13 bytes and has 8.
  WriteFile(PathOf("cut.mid"), MidiFile({{0, 480, 60}}).substr(0, 30));
  struct TCase {
    std::string Input, Reason;
  };
  for (const TCase& C : {TCase{PathOf("song.mid"), "not a Standard MIDI File"},
                         TCase{PathOf("cut.mid"), "truncated track 1"},
                         TCase{PathOf("missing.mid"), "cannot read"}}) {
    TRun R = Run({"render", C.Input, "-o", PathOf("out.wav")});
    EXPECT_NE(R.Exit, 0);
    EXPECT_NE(R.Err.find(C.Input), std::string::npos) << R.Err;
    EXPECT_NE(R.Err.find(C.Reason), std::string::npos) << R.Err;
  }
  // Only the two inputs may remain, so neither the output nor a temporary file was left.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"cut.mid", "song.mid"}));
}

TEST_F(TrivaneProgram, AnInterruptedRenderLeavesNoFile) {
  NEED_PLUGIN();
  // A long render at a high rate, ended as soon as its temporary file exists.
  pid_t Child = Start({"render", "-o", PathOf("long.wav"), "-r", "384000", "-t", "60"});
  // Must stop the test: Start returns -1 on failure, and kill with -1 would signal every process
  // this user may signal.
  ASSERT_GT(Child, 0);
  bool Seen = false;
  // Polls every 10 ms, for about 5 seconds at most.
  for (int Wait = 0; Wait < 500 && !Seen; Wait++) {
    // rfind from position 0 tests whether the name starts with this text.
    for (const std::string& Name : Listing()) Seen |= Name.rfind(".long.wav.", 0) == 0;
    if (!Seen) usleep(10000);
  }
  kill(Child, SIGTERM);
  int Status = 0;
  waitpid(Child, &Status, 0);
  EXPECT_TRUE(Seen);
  // The program has to die of the signal itself; cleaning up and then exiting with a code would
  // fail here.
  EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGTERM) << Status;
  std::vector<std::string> Left;
  // Start, unlike Run, leaves the two output files in the folder.
  for (const std::string& Name : Listing())
    if (Name != ".stdout" && Name != ".stderr") Left.push_back(Name);
  // The message is built only if the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(Left.empty()) << Left.front();
}

TEST_F(TrivaneProgram, DemoRendersInTheRateAndFormatAsked) {
  NEED_PLUGIN();
  TRun R = Run({"render", "-o", PathOf("demo.wav"), "-r", "48000", "-f", "24", "-t", "0.5"});
  ASSERT_EQ(R.Exit, 0) << R.Err;
  // Nothing but the result may remain, so the temporary file must be gone too.
  EXPECT_EQ(Listing(), std::vector<std::string>{"demo.wav"});
  TSound Sound = ReadSound(PathOf("demo.wav"));
  EXPECT_EQ(Sound.Info.samplerate, 48000);
  EXPECT_EQ(Sound.Info.channels, 2);
  EXPECT_EQ(Sound.Info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  // The tail of 0.5 seconds follows the phrase; 0.01 seconds is 480 frames.
  EXPECT_NEAR(double(Sound.Info.frames) / 48000, DemoLength() + 0.5, 0.01);
  double Energy = 0, Peak = 0;
  for (float S : Sound.Frames) {
    Energy += double(S) * S;
    Peak = std::max(Peak, std::fabs(double(S)));
  }
  // The root mean square over both channels tells real sound from near silence, and the peak must
  // stay short of full scale.
  EXPECT_GT(std::sqrt(Energy / double(Sound.Frames.size())), 0.02);
  EXPECT_LT(Peak, 0.99);
}

TEST_F(TrivaneProgram, NotesStartAndEndWithoutClicks) {
  NEED_PLUGIN();
  // Separate notes, then overlapping ones that the single voice has to steal.
  WriteFile(PathOf("notes.mid"), MidiFile({{0, 240, 72}, {480, 100, 67}, {960, 480, 64}, {1200, 480, 60},
                                           {1440, 30, 72}}));
  // A sine at random start phases: without the host's envelope every start and end would jump.
  TRun R = Run({"render", PathOf("notes.mid"), "-o", PathOf("notes.wav"), "-f", "float", "-n", "1",
                "-p", "stereo phase randomness=64", "-p", "osc 1 shape=0"});
  ASSERT_EQ(R.Exit, 0) << R.Err;
  TSound Sound = ReadSound(PathOf("notes.wav"));
  // No rate was asked for, so this is the default; the slope limit below depends on it.
  ASSERT_EQ(Sound.Info.samplerate, 44100);
  for (int Channel = 0; Channel < 2; Channel++) {
    double Peak = 0, Step = 0;
    // Walks one channel at a time, so neighbours are two samples apart.
    for (size_t I = size_t(Channel); I < Sound.Frames.size(); I += 2) {
      Peak = std::max(Peak, std::fabs(double(Sound.Frames[I])));
      if (I >= 2) Step = std::max(Step, std::fabs(double(Sound.Frames[I]) - Sound.Frames[I - 2]));
    }
    // With near silence the limit below would say nothing.
    ASSERT_GT(Peak, 0.05);
    // The steepest a sine of the highest note (C5) gets, with room for the envelopes.
    double Steepest = 2 * M_PI * 523.2511 / 44100;
    EXPECT_LT(Step, Peak * (Steepest * 1.1 + 0.01)) << "channel " << Channel;
  }
}

TEST_F(TrivaneProgram, ChannelSampleAndHighQualityReachThePlugin) {
  NEED_PLUGIN();
  WriteFile(PathOf("note.mid"), MidiFile({{0, 480, 72}, {480, 480, 108}}));
  // One cycle of a sine in a mono file, 500 frames long.
  {
    SF_INFO Info{};
    Info.samplerate = 44100;
    Info.channels = 1;
    Info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* File = sf_open(PathOf("cycle.wav").c_str(), SFM_WRITE, &Info);
    ASSERT_NE(File, nullptr);
    std::vector<float> Cycle(500);
    for (size_t I = 0; I < Cycle.size(); I++) Cycle[I] = 0.3f * float(std::sin(2 * M_PI * double(I) / 500));
    sf_writef_float(File, Cycle.data(), sf_count_t(Cycle.size()));
    sf_close(File);
  }
  // Renders the same notes to float samples each time, so differences between two results come
  // from the options alone.
  auto Render = [&](const std::string& Name, std::vector<std::string> Options) {
    std::vector<std::string> Arguments = {"render", PathOf("note.mid"), "-o", PathOf(Name), "-f", "float"};
    Arguments.insert(Arguments.end(), Options.begin(), Options.end());
    TRun R = Run(Arguments);
    EXPECT_EQ(R.Exit, 0) << R.Err;
    return ReadSound(PathOf(Name)).Frames;
  };
  auto Distance = [](const std::vector<float>& A, const std::vector<float>& B) {
    // Results of different lengths count as 1e9 apart. That fails the checks for likeness, but it
    // also satisfies those for difference.
    double Worst = A.size() == B.size() ? 0 : 1e9;
    for (size_t I = 0; I < std::min(A.size(), B.size()); I++) Worst = std::max(Worst, std::fabs(double(A[I]) - B[I]));
    return Worst;
  };
  std::vector<float> Sine = Render("sine.wav", {"-p", "osc 1 shape=0"});
  std::vector<float> Sample = Render("sample.wav", {"-p", "osc 1 shape=6", "--sample", PathOf("cycle.wav")});
  std::vector<float> NoSample = Render("nosample.wav", {"-p", "osc 1 shape=6"});
  EXPECT_LT(Distance(Sine, Sample), 0.01);  // the sample plays as the sine it holds
  EXPECT_GT(Distance(Sine, NoSample), 0.1);  // without one, shape 6 is the host's table 3
  std::vector<float> Plain = Render("plain.wav", {"-p", "osc 1 shape=3"});
  std::vector<float> Smooth = Render("smooth.wav", {"-p", "osc 1 shape=3", "-q"});
  EXPECT_GT(Distance(Plain, Smooth), 0.01);
  // A MIDI file passed as the sample: the error has to name it, and no output may appear.
  TRun Bad = Run({"render", PathOf("note.mid"), "-o", PathOf("bad.wav"), "--sample", PathOf("note.mid")});
  EXPECT_EQ(Bad.Exit, 1);
  EXPECT_NE(Bad.Err.find(PathOf("note.mid")), std::string::npos) << Bad.Err;
  EXPECT_FALSE(fs::exists(PathOf("bad.wav")));
}

TEST_F(TrivaneProgram, StateWritesAndShowsParametersAndSwitches) {
  NEED_PLUGIN();
  // Sets parameters by name, by index and on the host scale (-P), together with two switches.
  TRun W = Run({"state", "-o", PathOf("s.state"), "-p", "osc 2 mix level=100", "-P", "1=32768", "-p", "0=-32",
                "--invert", "2", "--am"});
  ASSERT_EQ(W.Exit, 0) << W.Err;
  std::string Bytes = Slurp(PathOf("s.state"));
  ASSERT_EQ(Bytes.size(), 92u);
  // Copies four bytes in the machine's own order, since the string's bytes cannot be read through
  // an int32_t pointer.
  auto Word = [&](size_t Offset) {
    int32_t V;
    std::memcpy(&V, Bytes.data() + Offset, 4);
    return V;
  };
  // The layout is the version, 21 parameters of four bytes from offset 4, then four switch bytes
  // from 88, 92 in all. Parameter 6 is therefore at 4 + 6 * 4 = 28.
  EXPECT_EQ(Word(0), 12);
  EXPECT_EQ(Word(4 + 6 * 4), 100);
  EXPECT_EQ(Word(4 + 1 * 4), 3);  // half of the shape range 0..6
  EXPECT_EQ(Word(4 + 0 * 4), -32);
  // The three invert switches come first, then amplitude modulation: only oscillator 2 is
  // inverted.
  EXPECT_EQ(Bytes.substr(88), std::string("\x00\x01\x00\x01", 4));

  TRun S = Run({"state", PathOf("s.state")});
  ASSERT_EQ(S.Exit, 0) << S.Err;
  EXPECT_NE(S.Out.find("version     12"), std::string::npos) << S.Out;
  EXPECT_NE(S.Out.find("Osc 2 mix level"), std::string::npos);
  // The value -32 is halfway to the minimum of -64, and 100 of 128 is 78%.
  EXPECT_NE(S.Out.find("50% left"), std::string::npos) << S.Out;
  EXPECT_NE(S.Out.find("78%"), std::string::npos) << S.Out;
  for (const char* Line : {"Osc 1 invert off\n", "Osc 2 invert on\n", "Osc 3 invert off\n",
                           "Oscillator 3 = amplitude modulation on\n"})
    EXPECT_NE(Squeeze(S.Out).find(Line), std::string::npos) << Line << "\n" << S.Out;

  // The same file loads for rendering.
  TRun Render = Run({"render", "-s", PathOf("s.state"), "-o", PathOf("s.wav"), "-t", "0"});
  EXPECT_EQ(Render.Exit, 0) << Render.Err;

  // The version word survives the cut, so the 50 bytes are measured against the 92 that version 12
  // needs.
  WriteFile(PathOf("cut.state"), Bytes.substr(0, 50));
  TRun Cut = Run({"state", PathOf("cut.state")});
  EXPECT_EQ(Cut.Exit, 1);
  EXPECT_NE(Cut.Err.find(PathOf("cut.state")), std::string::npos);
  EXPECT_NE(Cut.Err.find("truncated state"), std::string::npos) << Cut.Err;
}

TEST_F(TrivaneProgram, InfoListsTheRecordAndEveryParameter) {
  NEED_PLUGIN();
  TRun R = Run({"info"});
  ASSERT_EQ(R.Exit, 0) << R.Err;
  EXPECT_NE(R.Out.find("long name   Trivane"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("flags       0x0060041D"), std::string::npos);
  EXPECT_NE(R.Out.find("parameters  21"), std::string::npos);
  // In index order, the same order as the parameter words in a saved state.
  const char* Names[21] = {"Osc 1 panning", "Osc 1 shape", "Osc 1 coarse pitch", "Osc 1 fine pitch",
                           "Osc 1 stereo phase offset", "Osc 1 stereo detune", "Osc 2 mix level",
                           "Osc 2 panning", "Osc 2 shape", "Osc 2 coarse pitch", "Osc 2 fine pitch",
                           "Osc 2 stereo phase offset", "Osc 2 stereo detune", "Osc 3 mix level",
                           "Osc 3 panning", "Osc 3 shape", "Osc 3 coarse pitch", "Osc 3 fine pitch",
                           "Osc 3 stereo phase offset", "Osc 3 stereo detune", "Stereo phase randomness"};
  std::istringstream Lines(R.Out);
  std::string Line;
  int Next = 0;
  while (std::getline(Lines, Line)) {
    std::istringstream Fields(Line);
    int Index = -1;
    // A line counts as a parameter row only if it starts with the next expected index; headings
    // and other text fail to read as a number. The test against 21 comes before Names is used and
    // keeps the access within the array.
    if (!(Fields >> Index) || Next >= 21 || Index != Next) continue;
    EXPECT_NE(Line.find(Names[Next]), std::string::npos) << Line;
    Next++;
  }
  // Reaching 21 means that each index was found, once and in order.
  EXPECT_EQ(Next, 21) << R.Out;
  // The leading space is part of the match, so that row 3 is not found inside row 13.
  for (const char* Row : {" 0 Osc 1 panning -64..64 0 Centered\n", " 6 Osc 2 mix level 0..128 0 0%\n",
                          " 3 Osc 1 fine pitch -100..100 0 +0 cent\n", " 8 Osc 2 shape 0..6 0 -\n",
                          " 20 Stereo phase randomness 0..64 0 0%\n"})
    EXPECT_NE(Squeeze(R.Out).find(Row), std::string::npos) << Row << "\n" << R.Out;

  // The host's log holds the plugin's construction, from its first message to its last.
  TRun Log = Run({"info", "--messages"});
  ASSERT_EQ(Log.Exit, 0) << Log.Err;
  std::string Out = Squeeze(Log.Out);
  size_t First = Out.find("message 13 "), Last = Out.find("message 23 index 0 value 6114897 (0x5D4E51)");
  // Both must be found before their order means anything, because a text that is not found gives
  // the largest possible position.
  EXPECT_NE(First, std::string::npos) << Out;
  EXPECT_NE(Last, std::string::npos) << Out;
  EXPECT_LT(First, Last);
}
