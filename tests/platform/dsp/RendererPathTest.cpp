// Paths, shapes, strokes, transforms, hit testing and the clip box, probed by pixels.
#include "tests/platform/dsp/RendererFixture.h"

#include <cmath>
#include <numbers>

constexpr uint32_t Red = 0xFFFF0000, Blue = 0xFF0000FF;

TEST_F(RendererTest, FilledPathCoversItsInsideOnly) {
  R->SetFillColor(Red);
  SquarePath(10, 10, 30, 40);
  R->DrawPath(rdmFill);
  EXPECT_EQ(Pixel(10, 10), Red);
  EXPECT_EQ(Pixel(29, 39), Red);
  EXPECT_EQ(Pixel(30, 20), 0u);
  EXPECT_EQ(Pixel(20, 40), 0u);
  EXPECT_EQ(Pixel(9, 20), 0u);
}

TEST_F(RendererTest, NoFillAndNoLineSuppressDrawing) {
  R->NoFill();
  R->NoLine();
  SquarePath(10, 10, 30, 30);
  R->DrawPath(rdmFillStroke);
  R->Rectangle(0, 0, W, H);
  EXPECT_EQ(Pixel(20, 20), 0u);
  EXPECT_EQ(Pixel(10, 10), 0u);
}

TEST_F(RendererTest, StrokedLineHasItsWidth) {
  R->SetLineColor(Blue);
  R->SetLineWidth(6);
  R->Line(8, 20, 56, 20);
  EXPECT_EQ(Pixel(30, 17), Blue);
  EXPECT_EQ(Pixel(30, 22), Blue);
  EXPECT_EQ(Pixel(30, 24), 0u);
  EXPECT_EQ(Pixel(30, 15), 0u);
  // Butt caps end at the end points, round caps reach past them.
  EXPECT_EQ(Pixel(6, 20), 0u);
  R->SetLineCap(1);
  R->Line(8, 40, 56, 40);
  EXPECT_EQ(Pixel(6, 40), Blue);
}

TEST_F(RendererTest, StrokeOnlyLeavesTheInsideEmpty) {
  R->SetLineColor(Blue);
  R->SetLineWidth(2);
  SquarePath(10, 10, 50, 50);
  R->DrawPath(rdmStroke);
  EXPECT_EQ(Pixel(10, 30), Blue);
  EXPECT_EQ(Pixel(30, 30), 0u);
}

TEST_F(RendererTest, OppositeEllipseCutsAHole) {
  struct Case {
    int32_t Inner;
    uint32_t Centre;
  };
  for (Case C : {Case{0, 0u}, Case{1, Red}}) {
    std::fill(FPixels.begin(), FPixels.end(), 0);
    R->SetFillColor(Red);
    R->ResetPath();
    R->AddEllipse(32, 32, 24, 24, 1);
    R->AddEllipse(32, 32, 10, 10, C.Inner);
    R->DrawPath(rdmFill);
    EXPECT_EQ(Pixel(32, 32), C.Centre) << "inner direction " << C.Inner;
    EXPECT_EQ(Pixel(32, 14), Red);
    EXPECT_EQ(Pixel(2, 2), 0u);
  }
}

TEST_F(RendererTest, CurveSegmentsBoundTheFill) {
  // A half disc of radius 20 below y = 32, once as a cubic and once as an SVG arc.
  R->SetFillColor(Red);
  R->ResetPath();
  R->MoveTo(12, 32);
  R->ArcTo(20, 20, 0, 0, 0, 52, 32);
  R->ClosePolygon();
  const bool ArcBelow = R->HitTest(32, 45, 0) != 0;
  const bool ArcAbove = R->HitTest(32, 20, 0) != 0;
  EXPECT_NE(ArcBelow, ArcAbove);  // a half disc on one side of the chord
  EXPECT_EQ(R->HitTest(32, 56, 0) || R->HitTest(32, 8, 0), 0);  // beyond the radius

  R->ResetPath();
  R->MoveTo(10, 10);
  R->QuadricCurveTo(32, 60, 54, 10);  // dips to y = 35 in the middle
  R->ClosePolygon();
  EXPECT_EQ(R->HitTest(32, 30, 0), 1);
  EXPECT_EQ(R->HitTest(32, 40, 0), 0);

  R->ResetPath();
  R->MoveTo(10, 10);
  R->CubicCurveTo(10, 50, 54, 50, 54, 10);  // dips to y = 40 in the middle
  R->ClosePolygon();
  EXPECT_EQ(R->HitTest(32, 38, 0), 1);
  EXPECT_EQ(R->HitTest(32, 43, 0), 0);
}

TEST_F(RendererTest, AxisLinesContinueFromTheLastPoint) {
  R->ResetPath();
  R->MoveTo(10, 10);
  R->HorLineTo(40);
  R->VerLineTo(30);
  R->HorLineTo(10);
  R->ClosePolygon();
  EXPECT_EQ(R->HitTest(39, 29, 0), 1);
  EXPECT_EQ(R->HitTest(41, 20, 0), 0);
  EXPECT_EQ(R->HitTest(20, 31, 0), 0);
}

TEST_F(RendererTest, ShapesDrawAtOnceAndKeepThePath) {
  R->SetFillColor(Red);
  R->NoLine();
  SquarePath(0, 0, 4, 4);
  R->RoundedRect(10, 10, 50, 50, 12);
  EXPECT_EQ(Pixel(30, 30), Red);
  EXPECT_EQ(Pixel(11, 11), 0u);  // cut by the corner radius
  EXPECT_EQ(Pixel(30, 10), Red);
  R->Ellipse(32, 32, 4, 4);
  EXPECT_EQ(R->HitTest(2, 2, 0), 1);  // the current path is still the small square
  EXPECT_EQ(R->HitTest(30, 30, 0), 0);
}

TEST_F(RendererTest, ArcSweepsClockwiseOnScreen) {
  R->SetLineColor(Blue);
  R->SetLineWidth(3);
  R->Arc(32, 32, 20, 20, 0, std::numbers::pi);  // from the right through the bottom
  EXPECT_EQ(Pixel(32, 52), Blue);
  EXPECT_EQ(Pixel(32, 12), 0u);
  R->Arc(32, 32, 20, 20, 0, -std::numbers::pi);  // a negative sweep through the top
  EXPECT_EQ(Pixel(32, 12), Blue);
  EXPECT_EQ(Pixel(32, 32), 0u);
}

TEST_F(RendererTest, TransformStepsApplyInOrder) {
  R->SetFillColor(Red);
  R->NoLine();
  // Scaled about the origin, then moved: the unit square lands on (20..30, 20..30).
  R->Scale(10, 10);
  R->Translate(20, 20);
  R->Rectangle(0, 0, 1, 1);
  EXPECT_EQ(Pixel(21, 21), Red);
  EXPECT_EQ(Pixel(29, 29), Red);
  EXPECT_EQ(Pixel(31, 25), 0u);
  R->ResetTransform();
  // A quarter turn about the origin takes (10..20, -20..-10) to (10..20, 10..20).
  R->Rotate(std::numbers::pi / 2);
  SquarePath(10, -20, 20, -10);
  EXPECT_EQ(R->HitTest(12, -15, 0), 1);  // hit testing works in user space
  R->ResetTransform();
  R->SetFillColor(Blue);
  R->Rotate(std::numbers::pi / 2);
  R->DrawPath(rdmFill);
  EXPECT_EQ(Pixel(15, 15), Blue);
}

TEST_F(RendererTest, HitTestFollowsThePathAndTheTransform) {
  struct Case {
    double X, Y;
    int32_t Inside;
  };
  R->Translate(20, 0);
  SquarePath(0, 0, 10, 10);
  for (Case C : {Case{5, 5, 1}, Case{0.5, 9.5, 1}, Case{11, 5, 0}, Case{-5, 5, 0}, Case{5, 12, 0}})
    EXPECT_EQ(R->HitTest(C.X, C.Y, 0), C.Inside) << C.X << ", " << C.Y;
}

TEST_F(RendererTest, ClipBoxStopsDrawingOutside) {
  R->SetFillColor(Red);
  R->NoLine();
  R->SetClipBox(10, 12, 20, 22);
  R->Rectangle(0, 0, W, H);
  EXPECT_EQ(Pixel(10, 12), Red);
  EXPECT_EQ(Pixel(19, 21), Red);
  EXPECT_EQ(Pixel(20, 15), 0u);
  EXPECT_EQ(Pixel(15, 22), 0u);
  EXPECT_EQ(Pixel(9, 15), 0u);
  // The clip does not limit hit testing.
  SquarePath(30, 30, 40, 40);
  EXPECT_EQ(R->HitTest(35, 35, 0), 1);
  // Attaching again clears the clip.
  R->Attach(FPixels.data(), W, H, W * 4);
  R->Rectangle(0, 0, W, H);
  EXPECT_EQ(Pixel(40, 40), Red);
}

TEST_F(RendererTest, EmptyClipBoxDrawsNothing) {
  R->SetFillColor(Red);
  R->SetClipBox(30, 30, 30, 40);
  R->Rectangle(0, 0, W, H);
  R->SetClipBox(100, 100, 200, 200);
  R->Rectangle(0, 0, W, H);
  R->SetClipBox(40, 40, 20, 20);  // reversed
  R->Rectangle(0, 0, W, H);
  R->SetClipBox(2147483647.0 + 10, 0, 2147483647.0 + 20, 10);  // a free pool bitmap's marker
  R->Rectangle(0, 0, W, H);
  EXPECT_TRUE(std::all_of(FPixels.begin(), FPixels.end(), [](uint32_t P) { return P == 0; }));
}

TEST_F(RendererTest, OutlineStrokeLaysABandOnOneSide) {
  struct Case {
    double Width, Limit;
    int OutsideX, InsideX;  // probes on row 30 beside the left edge at x = 20
    bool OutsideSet, InsideSet;
  };
  for (Case C : {Case{3, 3.7, 18, 22, true, false}, Case{-3, -1, 18, 21, false, true},
                 Case{6, 1, 17, 22, false, false}}) {
    std::fill(FPixels.begin(), FPixels.end(), 0);
    R->SetLineColor(Blue);
    SquarePath(20, 20, 44, 44);
    R->SetOutlineStroke(C.Width, C.Limit);
    R->DrawPath(rdmStroke);
    EXPECT_EQ(Pixel(C.OutsideX, 30) == Blue, C.OutsideSet) << C.Width;
    EXPECT_EQ(Pixel(C.InsideX, 30) == Blue, C.InsideSet) << C.Width;
    EXPECT_EQ(Pixel(32, 32), 0u);
  }
  // The outline applies to one stroke only: the next is centred on the path again.
  std::fill(FPixels.begin(), FPixels.end(), 0);
  R->SetLineWidth(4);
  R->DrawPath(rdmStroke);
  EXPECT_EQ(Pixel(21, 30), Blue);
  EXPECT_EQ(Pixel(18, 30), Blue);
}

TEST_F(RendererTest, ResolutionScaleSetsCurvePrecision) {
  // A point just inside a circle of radius 20, between two vertices of a coarse polygon.
  auto InsideNearRim = [&] {
    R->ResetPath();
    R->AddEllipse(32, 32, 20, 20, 1);
    return R->HitTest(32 - 18, 32, 0);
  };
  EXPECT_EQ(InsideNearRim(), 1);
  R->SetResolutionScale(0.01);  // a handful of segments per circle
  EXPECT_EQ(InsideNearRim(), 0);
  R->SetResolutionScale(0);  // not a scale: ignored
  EXPECT_EQ(InsideNearRim(), 0);
  R->SetResolutionScale(1);
  EXPECT_EQ(InsideNearRim(), 1);
}
