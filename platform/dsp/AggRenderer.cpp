/*
 * Draws shapes and paths into a caller's 32-bit pixels with Anti-Grain Geometry. Colour and line
 * setters only store state; a draw call turns its geometry into rasterizer cells with AddFill,
 * AddStroke or AddOutline, and Paint blends them through FBase or FCompBase, depending on the
 * blend mode. One rasterizer serves all of this, so a fill must be painted before its stroke is
 * added. Attach has to come first, since nothing is drawn without pixels, and GradientTable picks
 * the gradient that the placing calls act on. Path points are stored untransformed; FTransform is
 * applied when drawing.
 */
#include "platform/dsp/AggRenderer.h"

#include <agg_arc.h>
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_renderer_scanline.h>
#include <agg_rounded_rect.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// Color is laid out as 0xAARRGGBB: 0x80FF0000 becomes red 255, green 0, blue 0, alpha 128.
agg::rgba8 ToAgg(uint32_t Color) {
  return agg::rgba8((Color >> 16) & 0xFF, (Color >> 8) & 0xFF, Color & 0xFF, Color >> 24);
}

// The caller's operator numbers by meaning; contrast has no counterpart and, like unknown
// numbers, means plain alpha blending (-1).
int CompOpFor(int32_t Operator) {
  static const int Map[] = {
      agg::comp_op_clear, agg::comp_op_src, agg::comp_op_dst, agg::comp_op_src_over,
      agg::comp_op_dst_over, agg::comp_op_src_in, agg::comp_op_dst_in, agg::comp_op_src_out,
      agg::comp_op_dst_out, agg::comp_op_src_atop, agg::comp_op_dst_atop, agg::comp_op_xor,
      agg::comp_op_plus, copMinus, agg::comp_op_multiply, agg::comp_op_screen,
      agg::comp_op_overlay, agg::comp_op_darken, agg::comp_op_lighten, agg::comp_op_color_dodge,
      agg::comp_op_color_burn, agg::comp_op_hard_light, agg::comp_op_soft_light,
      agg::comp_op_difference, agg::comp_op_exclusion, -1, copInvert, copInvertRGB};
  // The table has 28 entries, so negative numbers and those from 28 up fall back to plain
  // blending.
  if (Operator < 0 || Operator >= int32_t(std::size(Map))) return -1;
  return Map[Operator];
}

// Table entries hold channel x 128; the spans want bytes.
agg::int8u EntryByte(int16_t Value) {
  // Adding 64 before the shift rounds to the nearest byte: 12800 gives 100. The clamp catches
  // 32767, which would otherwise come out as 256, and negative entries.
  return agg::int8u(std::clamp((int(Value) + 64) >> 7, 0, 255));
}

void ToColors(const TGradientEntry* Table, TGradientColors& Out) {
  for (int I = 0; I < GradientTableSize; ++I) {
    const TGradientEntry& E = Table[I];
    Out.Colors[I] = agg::rgba8(EntryByte(E.R), EntryByte(E.G), EntryByte(E.B), EntryByte(E.A));
  }
}

}  // namespace

TAggRenderer::TAggRenderer()
    : FPixFmt(FBuffer), FCompPixFmt(FBuffer), FBase(FPixFmt), FCompBase(FCompPixFmt) {}

// The object deletes itself, so it must have been made with new, and the caller must not touch it
// afterwards.
void TAggRenderer::Release() { delete this; }

void TAggRenderer::Attach(void* Pixels, int32_t Width, int32_t Height, int32_t Stride) {
  // Rows narrower than the width would make the last row run past the memory.
  FAttached = Pixels && Width > 0 && Height > 0 && std::abs(int64_t(Stride)) >= int64_t(Width) * 4;
  // An unusable bitmap is no error: the buffer is emptied, and the draw calls return early until a
  // good one is attached.
  if (!FAttached) {
    FBuffer.attach(nullptr, 0, 0, 0);
    return;
  }
  // AGG takes the lowest row address; for bottom-up memory pixel (0, 0) sits above it.
  auto* Start = static_cast<agg::int8u*>(Pixels);
  // With Height 3 and Stride -400, Start moves 800 bytes down; AGG adds the same 800 back to find
  // row 0.
  if (Stride < 0) Start += int64_t(Height - 1) * Stride;
  FBuffer.attach(Start, unsigned(Width), unsigned(Height), Stride);
  // The order matters: the pixel formats take the new buffer first, because each renderer base
  // reads its size from its format when attached.
  FPixFmt.attach(FBuffer);
  FCompPixFmt.attach(FBuffer);
  FBase.attach(FPixFmt);
  FCompBase.attach(FCompPixFmt);
  // A new bitmap starts with the whole area visible. Colours, line style, transform and path carry
  // over from the previous one.
  FClipX1 = 0;
  FClipY1 = 0;
  FClipX2 = Width;
  FClipY2 = Height;
  ApplyClip();
}

void TAggRenderer::SetBlendMode(int32_t Operator) {
  const int Op = CompOpFor(Operator);
  // A negative number selects FBase in Paint; the composite format then keeps its old operator,
  // unused until the next composite mode.
  FPlainBlend = Op < 0;
  if (!FPlainBlend) FCompPixFmt.comp_op(unsigned(Op));
}

void TAggRenderer::SetFillColor(uint32_t Color) {
  FFillColor = ToAgg(Color);
  FFillOn = true;
}

void TAggRenderer::NoFill() { FFillOn = false; }

void TAggRenderer::SetLineColor(uint32_t Color) {
  FLineColor = ToAgg(Color);
  FLineOn = true;
  // A plain colour replaces a line gradient chosen earlier through GradientTable.
  FLineGradientOn = false;
}

void TAggRenderer::NoLine() {
  FLineOn = false;
  FLineGradientOn = false;
}

void TAggRenderer::SetLineWidth(double Width) { FLineWidth = Width; }

void TAggRenderer::SetLineCap(int32_t Style) {
  static const agg::line_cap_e Caps[] = {agg::butt_cap, agg::round_cap, agg::square_cap};
  // Out-of-range styles take the nearest valid one: -1 becomes butt, 7 becomes square.
  FLineCap = Caps[std::clamp(Style, 0, 2)];
}

void TAggRenderer::SetLineJoin(int32_t Style) {
  static const agg::line_join_e Joins[] = {agg::miter_join, agg::round_join, agg::bevel_join};
  FLineJoin = Joins[std::clamp(Style, 0, 2)];
}

void TAggRenderer::ResetTransform() { FTransform.reset(); }

// Each new step is applied after the ones already there. Translate(10, 0) followed by Scale(2, 2)
// takes the point (1, 0) to (11, 0) and then to (22, 0).
void TAggRenderer::Rotate(double Angle) { FTransform *= agg::trans_affine_rotation(Angle); }

void TAggRenderer::Scale(double SX, double SY) { FTransform *= agg::trans_affine_scaling(SX, SY); }

void TAggRenderer::Translate(double DX, double DY) {
  FTransform *= agg::trans_affine_translation(DX, DY);
}

void TAggRenderer::Line(double X1, double Y1, double X2, double Y2) {
  // The shape is built in FShape, so the path the caller is collecting in FPath is left alone.
  FShape.remove_all();
  FShape.move_to(X1, Y1);
  FShape.line_to(X2, Y2);
  FillAndStroke(FShape, false, true);
}

void TAggRenderer::Rectangle(double X1, double Y1, double X2, double Y2) {
  FShape.remove_all();
  FShape.move_to(X1, Y1);
  FShape.line_to(X2, Y1);
  FShape.line_to(X2, Y2);
  FShape.line_to(X1, Y2);
  FShape.close_polygon();
  FillAndStroke(FShape, true, true);
}

void TAggRenderer::RoundedRect(double X1, double Y1, double X2, double Y2, double Radius) {
  agg::rounded_rect Shape(X1, Y1, X2, Y2, Radius);
  // Shrinks radii that do not fit the sides: a box of 20 by 10 with radius 8 ends up with radius
  // 5.
  Shape.normalize_radius();
  Shape.approximation_scale(CurveScale());
  FillAndStroke(Shape, true, true);
}

void TAggRenderer::Ellipse(double CX, double CY, double RX, double RY) {
  agg::ellipse Shape(CX, CY, RX, RY);
  Shape.approximation_scale(CurveScale());
  FillAndStroke(Shape, true, true);
}

void TAggRenderer::Arc(double CX, double CY, double RX, double RY, double Start, double Sweep) {
  // A zero sweep draws nothing. Otherwise its sign gives the direction, and the arc is stroked but
  // never filled.
  if (Sweep == 0) return;
  agg::arc Shape(CX, CY, RX, RY, Start, Start + Sweep, Sweep > 0);
  Shape.approximation_scale(CurveScale());
  FillAndStroke(Shape, false, true);
}

void TAggRenderer::ResetPath() { FPath.remove_all(); }

void TAggRenderer::MoveTo(double X, double Y) { FPath.move_to(X, Y); }

void TAggRenderer::LineTo(double X, double Y) { FPath.line_to(X, Y); }

void TAggRenderer::HorLineTo(double X) { FPath.hline_to(X); }

void TAggRenderer::VerLineTo(double Y) { FPath.vline_to(Y); }

void TAggRenderer::ArcTo(double RX, double RY, double Rotation, int32_t LargeArc, int32_t Sweep,
                         double X, double Y) {
  // The arc is stored as Bézier curves and only flattened when drawn; radii near zero turn it into
  // a straight line.
  FPath.arc_to(RX, RY, Rotation, LargeArc != 0, Sweep != 0, X, Y);
}

void TAggRenderer::QuadricCurveTo(double CX, double CY, double X, double Y) {
  FPath.curve3(CX, CY, X, Y);
}

void TAggRenderer::CubicCurveTo(double X1, double Y1, double X2, double Y2, double X, double Y) {
  FPath.curve4(X1, Y1, X2, Y2, X, Y);
}

void TAggRenderer::AddEllipse(double CX, double CY, double RX, double RY, int32_t Direction) {
  // The direction matters under the non-zero filling rule: an ellipse inside another one cuts a
  // hole only when the two run opposite ways.
  agg::ellipse Shape(CX, CY, RX, RY, 0, Direction != 0);
  // Unlike curves, the ellipse goes into the path as finished line segments, so the scale at this
  // moment fixes its smoothness.
  Shape.approximation_scale(CurveScale());
  FPath.concat_path(Shape);
}

void TAggRenderer::ClosePolygon() { FPath.close_polygon(); }

void TAggRenderer::DrawPath(int32_t Mode) {
  if (!FAttached) return;
  switch (Mode) {
    case rdmFill:
      if (FFillOn) FillPath({FFillColor});
      break;
    case rdmStroke:
      StrokePath();
      break;
    case rdmFillStroke:
      if (FFillOn) FillPath({FFillColor});
      StrokePath();
      break;
    case rdmFillLineColor:
      // Fills with the line colour whether or not filling or lines are switched on.
      FillPath({FLineColor});
      break;
    case rdmGradient:
      // The fill uses the gradient selected last, regardless of FFillOn; the stroke on top still
      // follows the line settings.
      FillPath({{}, &FGradients[FLastGradient]});
      StrokePath();
      break;
    default:
      break;
  }
  // An outline request lasts for one DrawPath, even when the mode painted no line.
  FOutlinePending = false;
}

TGradientEntry* TAggRenderer::GradientTable(int32_t Kind, int32_t, int32_t) {
  FLastGradient = Kind == rgkLine ? rgkLine : rgkFill;
  // Asking for the line table also switches lines on, so a gradient stroke needs no SetLineColor;
  // calling that afterwards would turn the gradient off again.
  if (FLastGradient == rgkLine) FLineGradientOn = FLineOn = true;
  return FGradients[FLastGradient].Table;
}

void TAggRenderer::PlaceGradient(TGradientPaint& G, agg::trans_affine GradientToUser,
                                 int32_t Flag) {
  // With the flag the gradient follows the transform as it stands now; without it the coordinates
  // count as pixels.
  if (Flag & rgfTransformed) GradientToUser *= FTransform;
  G.PixelToGradient = GradientToUser;
  // Painting goes from pixels to gradient positions, hence the inverse.
  G.PixelToGradient.invert();
}

void TAggRenderer::LinearGradient(double X1, double Y1, double X2, double Y2, int32_t Flag) {
  TGradientPaint& G = FGradients[FLastGradient];
  G.Shape = TGradientPaint::gsLinear;
  G.Length = std::hypot(X2 - X1, Y2 - Y1);
  // Puts the gradient's x axis along the line from the first point to the second. For (10, 0) to
  // (10, 100) the length is 100, and pixel (10, 50) maps to x = 50, which picks entry 128.
  agg::trans_affine M = agg::trans_affine_rotation(std::atan2(Y2 - Y1, X2 - X1));
  M *= agg::trans_affine_translation(X1, Y1);
  PlaceGradient(G, M, Flag);
}

void TAggRenderer::RadialGradient(double CX, double CY, double Radius, int32_t Flag) {
  TGradientPaint& G = FGradients[FLastGradient];
  G.Shape = TGradientPaint::gsRadial;
  G.Length = Radius;
  PlaceGradient(G, agg::trans_affine_translation(CX, CY), Flag);
}

void TAggRenderer::RadialGradientFocus(double CX, double CY, double Radius, double FX, double FY,
                                       int32_t Flag) {
  TGradientPaint& G = FGradients[FLastGradient];
  G.Shape = TGradientPaint::gsFocus;
  G.Length = Radius;
  // Gradient space has its origin at the centre, so the focus is stored relative to it.
  G.FocusX = FX - CX;
  G.FocusY = FY - CY;
  PlaceGradient(G, agg::trans_affine_translation(CX, CY), Flag);
}

void TAggRenderer::SetClipBox(double X1, double Y1, double X2, double Y2) {
  // Far-off boxes (a free pool bitmap's marker) stay representable as int.
  auto Bound = [](double V) { return int(std::clamp(V, -1e9, 1e9)); };
  // Rounds outwards, so partly covered pixels stay visible: 10.2 to 20.1 becomes 10 to 21, which
  // is pixels 10 to 20.
  FClipX1 = Bound(std::floor(X1));
  FClipY1 = Bound(std::floor(Y1));
  FClipX2 = Bound(std::ceil(X2));
  FClipY2 = Bound(std::ceil(Y2));
  ApplyClip();
}

void TAggRenderer::ApplyClip() {
  if (!FAttached) return;
  // renderer_base takes inclusive bounds, swaps reversed ones and cuts them to the buffer; a
  // box off the buffer is its way of clipping everything.
  const bool Empty = FClipX2 <= FClipX1 || FClipY2 <= FClipY1;
  const int X1 = Empty ? -2 : FClipX1, Y1 = Empty ? -2 : FClipY1;
  const int X2 = Empty ? -2 : FClipX2 - 1, Y2 = Empty ? -2 : FClipY2 - 1;
  // Both bases cover the same buffer and get the same box, so one result stands for both.
  const bool Visible = FBase.clip_box(X1, Y1, X2, Y2);
  FCompBase.clip_box(X1, Y1, X2, Y2);
  // The rasterizer gets the box as cut to the buffer, so its coordinates stay small.
  if (Visible)
    FRasterizer.clip_box(FBase.xmin(), FBase.ymin(), FBase.xmax() + 1, FBase.ymax() + 1);
  else
    FRasterizer.clip_box(0, 0, 0, 0);
}

int32_t TAggRenderer::HitTest(double X, double Y, int32_t) {
  // Clipping is lifted so that a point outside the clip box can still be found inside the path.
  FRasterizer.reset_clipping();
  AddFill(FPath);
  // The point arrives in the same coordinates as the path and must go through the same transform
  // before it is compared.
  FTransform.transform(&X, &Y);
  const bool Inside = FRasterizer.hit_test(int(std::floor(X)), int(std::floor(Y)));
  FRasterizer.reset();
  // Restores the clipping that was lifted above; later drawing depends on it.
  ApplyClip();
  return Inside ? 1 : 0;
}

void TAggRenderer::SetResolutionScale(double Scale) {
  if (Scale > 0) FResolutionScale = Scale;
}

void TAggRenderer::SetOutlineStroke(double Width, double Limit) {
  // Limits the size but keeps the sign: -5 with limit 2 becomes -2. A negative limit means no
  // limit.
  FOutlineWidth = Limit >= 0 && std::fabs(Width) > Limit ? std::copysign(Limit, Width) : Width;
  FOutlinePending = true;
}

// Tells AGG how finely to split curves. A transform that doubles sizes with a resolution scale of
// 1.5 gives 3; without this, enlarged curves would show corners.
double TAggRenderer::CurveScale() const { return FTransform.scale() * FResolutionScale; }

template <class TSource> void TAggRenderer::AddFill(TSource& Source) {
  agg::conv_curve<TSource> Curve(Source);
  Curve.approximation_scale(CurveScale());
  agg::conv_transform<agg::conv_curve<TSource>> Placed(Curve, FTransform);
  // Drops whatever the rasterizer still holds, so each fill starts clean.
  FRasterizer.reset();
  FRasterizer.filling_rule(agg::fill_non_zero);
  FRasterizer.add_path(Placed);
}

template <class TSource> void TAggRenderer::AddStroke(TSource& Source) {
  using TCurve = agg::conv_curve<TSource>;
  TCurve Curve(Source);
  Curve.approximation_scale(CurveScale());
  // The stroke is made before the transform, so the line width scales along: width 2 under
  // Scale(3, 3) covers 6 pixels.
  agg::conv_stroke<TCurve> Stroke(Curve);
  Stroke.width(FLineWidth);
  Stroke.line_cap(FLineCap);
  Stroke.line_join(FLineJoin);
  Stroke.approximation_scale(CurveScale());
  agg::conv_transform<agg::conv_stroke<TCurve>> Placed(Stroke, FTransform);
  FRasterizer.reset();
  FRasterizer.filling_rule(agg::fill_non_zero);
  FRasterizer.add_path(Placed);
}

// The band between the path and its offset by Width: the path itself and the offset
// contour filled even-odd.
template <class TSource> void TAggRenderer::AddOutline(TSource& Source, double Width) {
  using TCurve = agg::conv_curve<TSource>;
  TCurve Curve(Source);
  Curve.approximation_scale(CurveScale());
  agg::conv_contour<TCurve> Contour(Curve);
  Contour.width(2 * Width);  // AGG offsets by half the width
  Contour.line_join(FLineJoin);
  // Finds out which way the path runs, so a positive width grows outwards for either drawing
  // direction and a negative one inwards.
  Contour.auto_detect_orientation(true);
  Contour.approximation_scale(CurveScale());
  agg::conv_transform<TCurve> PlacedPath(Curve, FTransform);
  agg::conv_transform<agg::conv_contour<TCurve>> PlacedContour(Contour, FTransform);
  FRasterizer.reset();
  // Points inside both shapes are crossed twice and stay empty, which leaves just the band between
  // them.
  FRasterizer.filling_rule(agg::fill_even_odd);
  FRasterizer.add_path(PlacedPath);
  FRasterizer.add_path(PlacedContour);
}

template <class TSource>
void TAggRenderer::FillAndStroke(TSource& Source, bool Fill, bool Stroke) {
  if (!FAttached) return;
  // The fill is painted first, so the line lies on top of its edge.
  if (Fill && FFillOn) {
    AddFill(Source);
    Paint({FFillColor});
  }
  if (Stroke && FLineOn) {
    AddStroke(Source);
    Paint(LinePaint());
  }
}

void TAggRenderer::FillPath(const TPaint& With) {
  AddFill(FPath);
  Paint(With);
}

void TAggRenderer::StrokePath() {
  if (!FLineOn) return;
  // A pending outline replaces the normal stroke, so FLineWidth and the cap style play no part in
  // it.
  if (FOutlinePending)
    AddOutline(FPath, FOutlineWidth);
  else
    AddStroke(FPath);
  Paint(LinePaint());
}

TAggRenderer::TPaint TAggRenderer::LinePaint() const {
  if (FLineGradientOn) return {{}, &FGradients[rgkLine]};
  return {FLineColor};
}

void TAggRenderer::Paint(const TPaint& With) {
  if (FPlainBlend)
    PaintOn(FBase, With);
  else
    PaintOn(FCompBase, With);
}

template <class TBase> void TAggRenderer::PaintOn(TBase& Base, const TPaint& With) {
  if (!With.Gradient) {
    agg::render_scanlines_aa_solid(FRasterizer, FScanline, Base, With.Color);
    return;
  }
  const TGradientPaint& G = *With.Gradient;
  // Converted anew for each paint, because the caller may have written to the table since the last
  // one.
  ToColors(G.Table, FGradientColors);
  switch (G.Shape) {
    case TGradientPaint::gsLinear: {
      agg::gradient_x Func;
      PaintGradient(Base, G, Func);
      break;
    }
    case TGradientPaint::gsRadial: {
      agg::gradient_circle Func;
      PaintGradient(Base, G, Func);
      break;
    }
    case TGradientPaint::gsFocus: {
      agg::gradient_radial_focus Func(G.Length, G.FocusX, G.FocusY);
      PaintGradient(Base, G, Func);
      break;
    }
  }
}

template <class TBase, class TFunc>
void TAggRenderer::PaintGradient(TBase& Base, const TGradientPaint& G, TFunc& Func) {
  using TInterpolator = agg::span_interpolator_linear<>;
  // The interpolator only points at its transform, so this copy has to live until the scanlines
  // are rendered.
  agg::trans_affine Inverse = G.PixelToGradient;
  TInterpolator Interpolator(Inverse);
  // Distances from 0 to G.Length are spread over the 256 colours; anything outside takes the first
  // or last colour.
  agg::span_gradient<agg::rgba8, TInterpolator, TFunc, TGradientColors> Spans(
      Interpolator, Func, FGradientColors, 0, G.Length);
  agg::render_scanlines_aa(FRasterizer, FScanline, Base, FSpans, Spans);
}
