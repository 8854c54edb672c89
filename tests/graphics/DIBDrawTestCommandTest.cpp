// trivane draw-test writes a PNG sheet of the primitives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/DIB.h"

// The programs' folder: TRIVANE_BIN, else bin/ beside the tests' folder of the build.
static std::string BinFolder() {
  if (const char* Bin = std::getenv("TRIVANE_BIN")) return Bin;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
}

TEST(DIBDrawTestCommand, WritesTheSheet) {
  const std::string Bin = BinFolder();
  const std::filesystem::path Out = std::filesystem::temp_directory_path() / "trivane-draw-test-sheet.png";
  std::filesystem::remove(Out);
  const std::string Command = Bin + "/trivane draw-test -o " + Out.string() + " > /dev/null";
  ASSERT_EQ(std::system(Command.c_str()), 0);
  TDIB Sheet;
  Sheet.LoadFromFile(Out.string());
  EXPECT_EQ(Sheet.Width(), 720);
  EXPECT_EQ(Sheet.Height(), 384);
  // The first cell's opaque fill.
  EXPECT_EQ(Sheet.GetPixel(20, 20), 0xFF3FA0E0u);
  std::filesystem::remove(Out);
  EXPECT_NE(std::system((Bin + "/trivane draw-test --bogus 2> /dev/null").c_str()), 0);
}
