// Without the font-cache library: one message on standard error, and text draws and measures
// nothing. The test runs a copy of itself from a folder where the library cannot be found.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "graphics/DIB.h"
#include "graphics/QuickFont.h"

namespace fs = std::filesystem;

namespace {

// The copy's part: prints what it saw and leaves before any test runs.
int RunAsCopy() {
  if (!std::getenv("TRIVANE_FONT_MISSING_COPY")) return 0;
  StartQuickFonts();
  TQuickFont F;
  F.SetName("P_Normal");
  TDIB D(60, 20, 32);
  TRectD Box{0, 0, 60, 20};
  D.DrawText(&F, "Text", Box, tfVCenter, 0xFFFFFFFF, 256);
  int Inked = 0;
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 60; ++X) Inked += D.GetPixel(X, Y) != 0;
  double W = -1, H = -1;
  F.MeasureText("Text", W, H, 0);
  EndQuickFonts();
  StartQuickFonts();  // a second start tells nobody again
  std::printf("inked=%d width=%g height=%g library=%d\n", Inked, W, H, FontCacheEntries().AcquireFont != nullptr);
  std::fflush(stdout);
  std::_Exit(0);
}
[[maybe_unused]] const int CopyResult = RunAsCopy();

TEST(QuickFontMissingLibrary, OneMessageAndNoText) {
  fs::path Self = fs::read_symlink("/proc/self/exe");
  fs::path System = Self.parent_path().parent_path() / "bin" / "libtrivane_system.so";
  ASSERT_TRUE(fs::exists(System));
  fs::path Root = fs::temp_directory_path() / ("trivane-nofontcache-" + std::to_string(getpid()));
  fs::create_directories(Root / "bin");
  fs::copy_file(Self, Root / "bin" / "copy", fs::copy_options::overwrite_existing);
  fs::copy_file(System, Root / "bin" / "libtrivane_system.so", fs::copy_options::overwrite_existing);
  std::string Command = "TRIVANE_FONT_MISSING_COPY=1 TRIVANE_USER_REG=" + (Root / "user.reg").string() +
                        " TRIVANE_MACHINE_REG=" + (Root / "machine.reg").string() + " " +
                        (Root / "bin" / "copy").string() + " 2>&1";
  std::string Output;
  FILE* Pipe = popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  char Buffer[512];
  while (std::fgets(Buffer, sizeof Buffer, Pipe)) Output += Buffer;
  int Status = pclose(Pipe);
  fs::remove_all(Root);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Output;
  const std::string Message = "QuickFontCache DLL not found!";
  size_t First = Output.find(Message);
  EXPECT_NE(First, std::string::npos) << Output;
  EXPECT_EQ(Output.find(Message, First + 1), std::string::npos) << Output;
  EXPECT_NE(Output.find("Failed to load QuickFontCache"), std::string::npos) << Output;
  EXPECT_NE(Output.find("inked=0 width=0 height=0 library=0"), std::string::npos) << Output;
}

}  // namespace
