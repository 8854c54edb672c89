// Colours, draw modes, gradients and compositing operators.
#include "tests/platform/dsp/RendererFixture.h"

#include <cstdlib>

// Alpha is in the top byte, then red, green and blue, so the shifts passed to Channel are 24, 16,
// 8 and 0.
constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF, Black = 0xFF000000, White = 0xFFFFFFFF;

TEST_F(RendererTest, DrawModesChooseTheirColours) {
  struct Case {
    int32_t Mode;
    uint32_t Inside, Edge;  // pixel (30, 30) inside; (10, 30) on the left edge
  };
  for (Case C : {Case{rdmFill, Red, Red}, Case{rdmStroke, 0u, Blue}, Case{rdmFillStroke, Red, Blue},
                 Case{rdmFillLineColor, Blue, Blue}}) {
    std::fill(FPixels.begin(), FPixels.end(), 0);
    R->SetFillColor(Red);
    R->SetLineColor(Blue);
    // A width of 2 centred on x = 10 covers 9 to 11, so the probed edge pixel is fully covered and
    // its colour can be compared exactly.
    R->SetLineWidth(2);
    SquarePath(10, 10, 50, 50);
    R->DrawPath(C.Mode);
    EXPECT_EQ(Pixel(30, 30), C.Inside) << "mode " << C.Mode;
    EXPECT_EQ(Pixel(10, 30), C.Edge) << "mode " << C.Mode;
  }
}

TEST_F(RendererTest, TranslucentFillBlendsAllFourBytes) {
  R->SetFillColor(0x80FF0000);
  R->NoLine();
  R->Rectangle(0, 0, W, H);
  const uint32_t P = Pixel(5, 5);
  // Red comes out near 128 rather than 255: the bitmap holds colour already multiplied by alpha,
  // and the ground was all zero.
  EXPECT_NEAR(Channel(P, 16), 128, 1);
  EXPECT_NEAR(Channel(P, 24), 128, 1);
  EXPECT_EQ(Channel(P, 8), 0);
}

TEST_F(RendererTest, LinearGradientRunsFromEntryZeroToEntry255) {
  R->NoLine();
  // GradientTable starts the gradient, the ramp fills its table, and LinearGradient then sets the
  // line it runs along.
  FillRamp(R->GradientTable(rgkFill, 0, 0), Black, White);
  R->LinearGradient(0, 0, 0, H - 1, rgfTransformed);
  SquarePath(0, 0, W, H);
  R->DrawPath(rdmGradient);
  EXPECT_LE(Channel(Pixel(10, 0), 0), 3);
  EXPECT_GE(Channel(Pixel(10, H - 1), 0), 252);
  // Row 32 of 63 gives 32 / 63 * 255, about 130.
  EXPECT_NEAR(Channel(Pixel(10, 32), 8), 130, 5);
  EXPECT_EQ(Channel(Pixel(40, 32), 24), 255);
  // Beyond the ends the end colours continue.
  std::fill(FPixels.begin(), FPixels.end(), 0);
  // Only the geometry is set anew; the colour table and the path carry over from the first
  // drawing.
  R->LinearGradient(0, 20, 0, 40, rgfTransformed);
  R->DrawPath(rdmGradient);
  EXPECT_EQ(Pixel(5, 5), Black);
  EXPECT_EQ(Pixel(5, 60), White);
}

TEST_F(RendererTest, GradientFollowsTheTransformOnlyWhenFlagged) {
  R->NoLine();
  FillRamp(R->GradientTable(rgkFill, 0, 0), Black, White);
  R->Translate(0, 32);
  struct Case {
    int32_t Flag;
    uint32_t AtRow38;
  };
  // Flagged, the gradient starts at row 40, so row 38 lies before it and is black. Unflagged, it
  // ends at row 16, so row 38 lies past it and is white.
  for (Case C : {Case{rgfTransformed, Black}, Case{0, White}}) {
    R->LinearGradient(0, 8, 0, 16, C.Flag);  // with the shift: rows 40 .. 48
    // The shift of 32 moves this square to rows 0 to 64, so it covers the whole bitmap in both
    // cases.
    SquarePath(0, -32, W, 32);
    R->DrawPath(rdmGradient);
    EXPECT_EQ(Pixel(5, 38), C.AtRow38) << "flag " << C.Flag;
  }
}

TEST_F(RendererTest, RadialGradientsCentreAndFocus) {
  R->NoLine();
  FillRamp(R->GradientTable(rgkFill, 0, 0), White, Red);
  R->RadialGradient(32, 32, 20, rgfTransformed);
  SquarePath(0, 0, W, H);
  R->DrawPath(rdmGradient);
  EXPECT_GE(Channel(Pixel(32, 32), 0), 240);  // white at the centre
  EXPECT_EQ(Pixel(32, 60), Red);
  EXPECT_EQ(Pixel(2, 2), Red);
  // With the focus moved left the lightest point moves with it.
  R->RadialGradientFocus(32, 32, 20, 22, 32, rgfTransformed);
  R->DrawPath(rdmGradient);
  EXPECT_GE(Channel(Pixel(22, 32), 0), 240);
  // From the focus at x = 22 the ray to the right meets the circle at x = 52. Pixel 42 is two
  // thirds of the way, which leaves blue at about 85; without the focus it would be near 127.
  EXPECT_LT(Channel(Pixel(42, 32), 0), 128);
}

TEST_F(RendererTest, LineGradientStrokesUntilALineColourIsSet) {
  R->SetLineWidth(4);
  FillRamp(R->GradientTable(rgkLine, 0, 0), Blue, Blue);
  // LinearGradient takes no kind and applies to the gradient started last, so each call must
  // follow its own GradientTable call.
  R->LinearGradient(0, 0, W, 0, rgfTransformed);
  FillRamp(R->GradientTable(rgkFill, 0, 0), Red, Red);
  R->LinearGradient(0, 0, W, 0, rgfTransformed);
  SquarePath(10, 10, 50, 50);
  R->DrawPath(rdmGradient);  // the fill gradient inside, the line gradient on the edge
  EXPECT_EQ(Pixel(30, 30), Red);
  EXPECT_EQ(Pixel(10, 30), Blue);
  R->SetLineColor(Black);
  R->DrawPath(rdmStroke);
  EXPECT_EQ(Pixel(10, 30), Black);
}

TEST_F(RendererTest, ScreenAndOverlayThenPlainAlpha) {
  // A mid-grey ground, then white at half alpha under each operator.
  struct Case {
    int32_t Operator;
    int Low, High;  // the resulting channel
  };
  for (Case C : {Case{rbmScreen, 185, 200}, Case{rbmOverlay, 160, 200}, Case{rbmAlpha, 185, 195},
                 Case{rbmMultiply, 95, 135}, Case{rbmMinus, 0, 3}, Case{rbmInvert, 120, 135},
                 Case{rbmInvertRGB, 120, 135}}) {
    // The operator stays set between cases, so the ground must go back to plain alpha or it would
    // be painted with the previous case's operator.
    R->SetBlendMode(rbmAlpha);
    R->NoLine();
    R->SetFillColor(0xFF808080);
    R->Rectangle(0, 0, W, H);
    R->SetBlendMode(C.Operator);
    R->SetFillColor(0x80FFFFFF);
    R->Rectangle(0, 0, W, H);
    // Ground and source are both neutral, so one colour channel stands for all three. Plain alpha
    // gives 128 + 128 * 127 / 255, about 192.
    const int V = Channel(Pixel(10, 10), 0);
    EXPECT_GE(V, C.Low) << "operator " << C.Operator;
    EXPECT_LE(V, C.High) << "operator " << C.Operator;
    EXPECT_EQ(Channel(Pixel(10, 10), 24), 255);
  }
}

// Half-transparent white on mid-grey gives about 192 under both screen and alpha, so the test
// above cannot tell them apart. With opaque grey, screen gives 128 + 128 - 128 * 128 / 255, about
// 192, while alpha leaves 128.
TEST_F(RendererTest, ScreenDiffersFromAlphaOnDarkGround) {
  // Screen of opaque grey over grey brightens; plain alpha just replaces.
  auto DrawOver = [&](int32_t Operator) {
    R->SetBlendMode(rbmAlpha);
    R->NoLine();
    R->SetFillColor(0xFF808080);
    R->Rectangle(0, 0, W, H);
    R->SetBlendMode(Operator);
    R->SetFillColor(0xFF808080);
    R->Rectangle(0, 0, W, H);
    return Channel(Pixel(3, 3), 16);
  };
  EXPECT_NEAR(DrawOver(rbmAlpha), 128, 1);
  EXPECT_NEAR(DrawOver(rbmScreen), 192, 2);
  EXPECT_NEAR(DrawOver(rbmOverlay), 128, 3);
}
