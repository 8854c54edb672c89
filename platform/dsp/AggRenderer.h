// The renderer object of the signal-processing library: the slot table of TRenderer drawn
// with Anti-Grain Geometry straight into the attached 32-bit pixels.
#pragma once

#include "graphics/Renderer.h"
#include "platform/dsp/CompositeBlender.h"

#include <agg_math_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_trans_affine.h>

// 256 straight (not premultiplied) colours looked up by AGG's gradient spans.
struct TGradientColors {
  agg::rgba8 Colors[GradientTableSize];
  // AGG's gradient spans call size() and operator[] by these names, and use the size to turn a
  // distance into an index.
  static unsigned size() { return GradientTableSize; }
  const agg::rgba8& operator[](unsigned I) const { return Colors[I]; }
};

// One gradient paint: the table the caller fills, its geometry and the inverse mapping
// from pixels to the gradient's own space.
struct TGradientPaint {
  enum TShape { gsLinear, gsRadial, gsFocus };
  // The caller writes here directly, through the pointer that GradientTable returns.
  TGradientEntry Table[GradientTableSize] = {};
  TShape Shape = gsLinear;
  // Fixed when the gradient is placed; later changes to the renderer's transform do not move it.
  agg::trans_affine PixelToGradient;
  double Length = 1;  // distance of entry 255 from entry 0
  double FocusX = 0, FocusY = 0;  // focus relative to the centre
};

class TAggRenderer final : public TRenderer {
public:
  TAggRenderer();

  void Release() override;
  void Attach(void* Pixels, int32_t Width, int32_t Height, int32_t Stride) override;
  void SetBlendMode(int32_t Operator) override;
  void SetFillColor(uint32_t Color) override;
  void NoFill() override;
  void SetLineColor(uint32_t Color) override;
  void NoLine() override;
  void SetLineWidth(double Width) override;
  void SetLineCap(int32_t Style) override;
  void SetLineJoin(int32_t Style) override;
  void ResetTransform() override;
  void Rotate(double Angle) override;
  void Scale(double SX, double SY) override;
  void Translate(double DX, double DY) override;
  void Line(double X1, double Y1, double X2, double Y2) override;
  void Rectangle(double X1, double Y1, double X2, double Y2) override;
  void RoundedRect(double X1, double Y1, double X2, double Y2, double Radius) override;
  void Ellipse(double CX, double CY, double RX, double RY) override;
  void Arc(double CX, double CY, double RX, double RY, double Start, double Sweep) override;
  void ResetPath() override;
  void MoveTo(double X, double Y) override;
  void LineTo(double X, double Y) override;
  void HorLineTo(double X) override;
  void VerLineTo(double Y) override;
  void ArcTo(double RX, double RY, double Rotation, int32_t LargeArc, int32_t Sweep, double X,
             double Y) override;
  void QuadricCurveTo(double CX, double CY, double X, double Y) override;
  void CubicCurveTo(double X1, double Y1, double X2, double Y2, double X, double Y) override;
  void AddEllipse(double CX, double CY, double RX, double RY, int32_t Direction) override;
  void ClosePolygon() override;
  void DrawPath(int32_t Mode) override;
  // The table returned belongs to the renderer and must not be freed; it is gone after Release. A
  // Kind other than rgkLine selects the fill gradient, and both parameters are ignored.
  TGradientEntry* GradientTable(int32_t Kind, int32_t Param1, int32_t Param2) override;
  void LinearGradient(double X1, double Y1, double X2, double Y2, int32_t Flag) override;
  void RadialGradient(double CX, double CY, double Radius, int32_t Flag) override;
  void RadialGradientFocus(double CX, double CY, double Radius, double FX, double FY,
                           int32_t Flag) override;
  void SetClipBox(double X1, double Y1, double X2, double Y2) override;
  // Tests the filled area of the current path, without its stroke, and returns 1 or 0. Flags has
  // no effect.
  int32_t HitTest(double X, double Y, int32_t Flags) override;
  // Values of zero or less are ignored. It changes only the smoothness of curves, not their size.
  void SetResolutionScale(double Scale) override;
  void SetOutlineStroke(double Width, double Limit) override;

private:
  using TPixFmt = agg::pixfmt_bgra32;
  using TCompPixFmt = agg::pixfmt_custom_blend_rgba<TCompositeBlender, agg::rendering_buffer>;

  // What a fill or stroke paints with: a solid colour or one of the two gradients.
  struct TPaint {
    agg::rgba8 Color;
    // When set, it takes precedence over Color. It points into FGradients and is not owned.
    const TGradientPaint* Gradient = nullptr;
  };

  // Private, so the object cannot live on the stack and outside code has to end it through
  // Release.
  ~TAggRenderer() = default;

  double CurveScale() const;
  template <class TSource> void AddFill(TSource& Source);
  template <class TSource> void AddStroke(TSource& Source);
  template <class TSource> void AddOutline(TSource& Source, double Width);
  template <class TSource> void FillAndStroke(TSource& Source, bool Fill, bool Stroke);
  void Paint(const TPaint& With);
  template <class TBase> void PaintOn(TBase& Base, const TPaint& With);
  template <class TBase, class TFunc>
  void PaintGradient(TBase& Base, const TGradientPaint& G, TFunc& Func);
  void FillPath(const TPaint& With);
  void StrokePath();
  TPaint LinePaint() const;
  void PlaceGradient(TGradientPaint& G, agg::trans_affine GradientToUser, int32_t Flag);
  void ApplyClip();

  // The order of these five members matters: each pixel format is built on the buffer and each
  // base on its format, and members are constructed in the order they are declared.
  agg::rendering_buffer FBuffer;
  TPixFmt FPixFmt;
  // Works on the same pixels as FPixFmt, but blends with the composite operator chosen in
  // SetBlendMode.
  TCompPixFmt FCompPixFmt;
  agg::renderer_base<TPixFmt> FBase;
  agg::renderer_base<TCompPixFmt> FCompBase;
  // Shared by drawing and HitTest; each use resets it, so its contents never carry over to the
  // next shape.
  agg::rasterizer_scanline_aa<> FRasterizer;
  agg::scanline_u8 FScanline;
  agg::span_allocator<agg::rgba8> FSpans;
  // Survives DrawPath and HitTest, so one path can be filled, stroked and tested repeatedly until
  // ResetPath.
  agg::path_storage FPath;
  agg::path_storage FShape;  // scratch for the one-call shapes
  agg::trans_affine FTransform;
  // Scratch copy, in bytes, of the gradient table being painted.
  TGradientColors FGradientColors;
  TGradientPaint FGradients[2];  // indexed by TRendererGradientKind

  bool FAttached = false;
  bool FFillOn = true;
  bool FLineOn = true;
  // Set by asking for the line's gradient table, cleared by SetLineColor and NoLine.
  bool FLineGradientOn = false;
  // Set by SetOutlineStroke; makes the next DrawPath paint the band beside the path instead of a
  // centred line.
  bool FOutlinePending = false;
  bool FPlainBlend = true;  // the normal state: straight alpha blending
  agg::rgba8 FFillColor{255, 255, 255, 255};
  agg::rgba8 FLineColor{0, 0, 0, 255};
  double FLineWidth = 1;
  agg::line_cap_e FLineCap = agg::butt_cap;
  agg::line_join_e FLineJoin = agg::miter_join;
  double FResolutionScale = 1;
  // Signed: positive lies outside the path, negative inside.
  double FOutlineWidth = 0;
  // The gradient that the placing calls change and that rdmGradient fills with.
  int32_t FLastGradient = rgkFill;
  // Half-open means that 0 to 100 covers pixels 0 to 99, and equal or reversed edges hide
  // everything. Attach resets the box to the whole bitmap.
  int FClipX1 = 0, FClipY1 = 0, FClipX2 = 0, FClipY2 = 0;  // half-open, absolute pixels
};
