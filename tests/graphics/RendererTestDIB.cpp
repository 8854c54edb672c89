// The TDIB members that drive the renderer, drawn through the signal-processing library
// found by the shared-library search (the settings store points it at the build's bin).
#include "graphics/DIB.h"
#include "graphics/Renderer.h"
#include "graphics/SharedLibraries.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The top byte is alpha. Opaque black therefore differs from 0, the value these tests expect where
// a fresh 32-bit bitmap was not drawn on.
constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, Black = 0xFF000000, White = 0xFFFFFFFF;

fs::path BinFolder() {
  if (const char* Bin = std::getenv("TRIVANE_BIN")) return Bin;
  // Goes two levels up from the program file, so /build/tests/prog gives /build/bin. A test
  // program placed at another depth needs TRIVANE_BIN set.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

// Settings whose shared DLL folder is the build's bin, before the first library load.
class TSharedFolderEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    const fs::path Dir =
        fs::temp_directory_path() / ("trivane-dibrenderer-" + std::to_string(getpid()));
    fs::create_directories(Dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is put in the environment.
    std::ofstream(Dir / "user.reg") << "[HKEY_CURRENT_USER\\Software\\Quorvin\\Shared\\Paths]\n"
                                    << "\"Shared DLLs\"=\"" << BinFolder().string() << "/\"\n";
    setenv("TRIVANE_USER_REG", (Dir / "user.reg").c_str(), 1);
    // This file is not created here, but pointing at it keeps the machine's own settings out of
    // the result.
    setenv("TRIVANE_MACHINE_REG", (Dir / "machine.reg").c_str(), 1);
    FDir = Dir;
  }
  void TearDown() override { fs::remove_all(FDir); }

private:
  fs::path FDir;
};

// The initializer runs before main, so the environment is registered by the time the tests start.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new TSharedFolderEnvironment);

// Reads row by row through GetPixel, which follows the bitmap's origin, so callers put the origin
// back to zero first.
std::vector<uint32_t> Snapshot(const TDIB& D) {
  std::vector<uint32_t> Out;
  for (int Y = 0; Y < D.Height(); ++Y)
    for (int X = 0; X < D.Width(); ++X) Out.push_back(D.GetPixel(X, Y));
  return Out;
}

// Replaces the renderer's current path and draws nothing. The path stays in place until the next
// reset, so several DrawPath calls can reuse it.
void Square(TRenderer* R, double X1, double Y1, double X2, double Y2) {
  R->ResetPath();
  R->MoveTo(X1, Y1);
  R->LineTo(X2, Y1);
  R->LineTo(X2, Y2);
  R->LineTo(X1, Y2);
  R->ClosePolygon();
}

}  // namespace

TEST(RendererTestDIB, FactoryComesFromTheLibrary) {
  ASSERT_NE(RendererFactory(), nullptr);
  TDIB D(32, 32, 32);
  TRenderer* R = D.Renderer();
  EXPECT_EQ(D.Renderer(), R);  // one renderer per bitmap
  R->SetFillColor(Red);
  Square(R, 4, 4, 12, 12);
  R->DrawPath(rdmFill);
  EXPECT_EQ(D.GetPixel(8, 8), Red);
  EXPECT_EQ(D.GetPixel(20, 20), 0u);
}

TEST(RendererTestDIB, DrawingFollowsTheOrigin) {
  TDIB D(64, 64, 32);
  TRenderer* R = D.Renderer();
  D.MoveOrigin(20, 30, 1);
  R->SetFillColor(Red);
  R->NoLine();
  // With the origin at (20, 30) this covers absolute 20..25 by 30..35, which the probe at (22, 32)
  // hits once the origin is back at zero.
  R->Rectangle(0, 0, 5, 5);
  D.MoveOrigin(-20, -30, 1);
  EXPECT_EQ(D.GetPixel(22, 32), Red);
  EXPECT_EQ(D.GetPixel(2, 2), 0u);
  // Without the sync flag the renderer keeps its transform.
  D.MoveOrigin(10, 0, 0);
  // The bitmap's origin is now at x = 10 but the renderer still draws from 0, so the square lands
  // on absolute 0..5.
  R->Rectangle(0, 0, 5, 5);
  D.MoveOrigin(-10, 0, 0);
  EXPECT_EQ(D.GetPixel(2, 2), Red);
}

TEST(RendererTestDIB, ClipNotificationOnlyWithBitZero) {
  TDIB D(64, 64, 32);
  TRenderer* R = D.Renderer();
  R->SetFillColor(Red);
  R->NoLine();
  D.SetClipRect(TRect(10, 10, 20, 20), 0);
  R->Rectangle(0, 0, 64, 64);
  EXPECT_EQ(D.GetPixel(40, 40), Red);  // the renderer was not told
  D.SetClipRect(TRect(0, 0, 64, 64), 1);
  R->SetFillColor(Blue);
  D.MoveOrigin(5, 5, 1);
  D.SetClipRect(TRect(10, 10, 20, 20), 1);  // origin coordinates: absolute 15..25
  // At origin (5, 5) this spans absolute 0..64, the whole bitmap, so whatever stays red was held
  // back by the clip.
  R->Rectangle(-5, -5, 59, 59);
  D.MoveOrigin(-5, -5, 0);  // probes in absolute pixels
  EXPECT_EQ(D.GetPixel(15, 15), Blue);
  EXPECT_EQ(D.GetPixel(24, 24), Blue);
  // The right and bottom edges of the clip are exclusive: 24 is painted, 25 is not.
  EXPECT_EQ(D.GetPixel(25, 25), Red);
  EXPECT_EQ(D.GetPixel(14, 20), Red);
  D.MoveOrigin(5, 5, 0);
  D.IntersectClipRect(TRect(0, 0, 12, 12), 1);  // absolute 15..17
  R->SetFillColor(White);
  // The moves around the probes passed 0, so the renderer is still offset by 5 and this again
  // spans the whole bitmap.
  R->Rectangle(-5, -5, 59, 59);
  D.MoveOrigin(-5, -5, 0);
  EXPECT_EQ(D.GetPixel(16, 16), White);
  EXPECT_EQ(D.GetPixel(18, 18), Blue);
}

TEST(RendererTestDIB, NeutralScaleAndRotationChangeNothing) {
  auto Draw = [](bool Neutral) {
    TDIB D(48, 48, 32);
    TRenderer* R = D.Renderer();
    D.MoveOrigin(3, 4, 1);
    if (Neutral) {
      // Factor 1 and angle 0 must cancel out whatever the centre. The ellipse and the slanted line
      // have edges between pixels, where a small leftover shift would change colours.
      D.ScaleAround(20, 20, 1, 1);
      D.RotateAround(10, 30, 0);
    }
    R->SetFillColor(0xFF336699);
    R->SetLineColor(0xFFCC8800);
    R->SetLineWidth(2.5);
    R->Ellipse(18, 17, 11, 7);
    R->Line(2, 40, 40, 3);
    D.MoveOrigin(-3, -4, 0);
    return Snapshot(D);
  };
  EXPECT_EQ(Draw(true), Draw(false));
}

TEST(RendererTestDIB, ScaleAndRotateAroundAPoint) {
  TDIB D(64, 64, 32);
  TRenderer* R = D.Renderer();
  D.MoveOrigin(10, 10, 1);
  R->SetFillColor(Red);
  R->NoLine();
  D.ScaleAround(20, 20, 2, 2);  // origin coordinates
  R->Rectangle(15, 15, 25, 25);  // becomes 10..30, i.e. absolute 20..40
  D.MoveOrigin(-10, -10, 0);  // probes in absolute pixels
  EXPECT_EQ(D.GetPixel(21, 21), Red);
  EXPECT_EQ(D.GetPixel(39, 39), Red);
  EXPECT_EQ(D.GetPixel(41, 30), 0u);
  D.MoveOrigin(10, 10, 1);
  D.RotateAround(20, 20, std::numbers::pi / 2);  // (25..35, 18..22) turns to (18..22, 25..35)
  R->SetFillColor(Blue);
  R->Rectangle(25, 18, 35, 22);
  D.MoveOrigin(-10, -10, 0);
  EXPECT_EQ(D.GetPixel(30, 43), Blue);
  // Unturned, the rectangle would cover absolute 35..45 by 28..32, so this probe catches a
  // rotation that was ignored.
  EXPECT_NE(D.GetPixel(43, 30), Blue);
}

TEST(RendererTestDIB, GradientTablesReachTheirEnds) {
  TDIB D(64, 8, 32);
  TRenderer* R = D.Renderer();
  R->NoLine();
  D.SetGradient2(Black, White, 0, 0, rgkFill);
  R->LinearGradient(0, 0, 63, 0, rgfTransformed);
  Square(R, 0, 0, 64, 8);
  R->DrawPath(rdmGradient);
  // 256 table entries spread over 64 pixels give about 4 per pixel, so the end pixels may miss the
  // end colours by a few steps.
  EXPECT_LE(D.GetPixel(0, 4) & 0xFF, 3u);
  EXPECT_GE(D.GetPixel(63, 4) & 0xFF, 252u);

  D.SetGradient3(Red, White, Blue, 128, 0, 0, 0, rgkFill);
  R->LinearGradient(0, 0, 255, 0, rgfTransformed);  // one pixel per entry on 0..63
  // Draws the square built above once more; the new table and gradient line apply to the same
  // path.
  R->DrawPath(rdmGradient);
  EXPECT_EQ(D.GetPixel(0, 4), Red);

  D.SetShadeGradient(0xFF808080, 40, -40, 0, 0, rgkFill);
  R->LinearGradient(0, 0, 63, 0, rgfTransformed);
  R->DrawPath(rdmGradient);
  // The blue channel starts at 128 + 40 = 168 and ends at 128 - 40 = 88.
  EXPECT_NEAR(double(D.GetPixel(0, 4) & 0xFF), 168, 2);
  EXPECT_NEAR(double(D.GetPixel(63, 4) & 0xFF), 88, 2);
  EXPECT_EQ(D.GetPixel(63, 4) >> 24, 0xFFu);

  // Entries before the split repeat the split's colour.
  D.SetShadeGradientFrom(0xFF808080, 40, -40, 128, 0, rgkFill);
  R->LinearGradient(0, 0, 255, 0, rgfTransformed);
  R->DrawPath(rdmGradient);
  EXPECT_NEAR(double(D.GetPixel(2, 4) & 0xFF), 168, 2);
  // With one entry per pixel the visible part stays below the split at 128. A ramp over the whole
  // table would already be down to about 149 here.
  EXPECT_NEAR(double(D.GetPixel(60, 4) & 0xFF), 168, 2);
}

TEST(RendererTestDIB, RingedDiscHasRingAndDisc) {
  TDIB D(64, 64, 32);
  TRenderer* R = D.Renderer();
  R->SetFillColor(Red);
  R->SetLineColor(Blue);
  D.DrawRingedDisc(32, 32, 20, 4);
  EXPECT_EQ(D.GetPixel(32, 32), Red);
  // Row 40 is 8 pixels from the centre, well inside the radius of 20.
  EXPECT_EQ(D.GetPixel(32, 30 + 20 - 10), Red);
  EXPECT_EQ(D.GetPixel(32, 32 + 22), Blue);  // between radius and radius + ring width
  EXPECT_EQ(D.GetPixel(32, 32 + 25), 0u);
}

TEST(RendererTestDIB, ReformattingReattaches) {
  TDIB D(16, 16, 32);
  TRenderer* R = D.Renderer();
  D.SetFormat(80, 40, 32);
  R->SetFillColor(Red);
  R->NoLine();
  // R was obtained before the format change and must now draw into the new pixels; the probe at
  // (70, 35) lies outside the old 16 by 16 area.
  R->Rectangle(0, 0, 80, 40);
  EXPECT_EQ(D.GetPixel(70, 35), Red);
  D.ReleaseRenderer();
  EXPECT_FALSE(D.HasRenderer());
}

TEST(RendererTestDIB, OtherBitDepthsGetNothingDrawn) {
  TDIB D(16, 16, 24);
  // The pointer is used unchecked, so a 24-bit bitmap must still hand out a renderer that accepts
  // calls.
  TRenderer* R = D.Renderer();
  R->SetFillColor(Red);
  R->Rectangle(0, 0, 16, 16);
  EXPECT_EQ(D.GetPixel(8, 8), 0xFF000000u);  // 24-bit pixels read with alpha 0xFF
}
