// The vector icon font: each glyph is a list of filled and stroked paths, rasterised with
// Anti-Grain Geometry into the same coverage masks that outline fonts give.
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_gray.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/fontcache/GlyphSource.h"
#include "platform/fontcache/QvFontFormat.h"

namespace {

// Owns the parsed font and draws a glyph anew on each Render call. The path is flattened,
// transformed and rasterised shape by shape into an oversized mask, then trimmed to its ink,
// passed through the coverage curve and finally filtered.
class TVectorFontSource final : public TGlyphSource {
public:
  TVectorFontSource(TQvFont&& Font, const TFontAcquireParams& Params)
      : FFont(std::move(Font)), FParams(Params), FCurve(Params) {
    // Pixels per font unit: height 20 and em 1000 give 0.02. ReadQvFont has already refused an em
    // that is not above 0.
    FScale = Params.Height / FFont.Em;
    // If a code point occurs twice, emplace keeps the first glyph.
    for (size_t I = 0; I < FFont.Glyphs.size(); ++I) FIndex.emplace(FFont.Glyphs[I].Code, I);
  }

  TFaceMetrics Metrics() const override {
    return {FFont.Ascent * FScale, FFont.Descent * FScale, FFont.LineHeight * FScale,
            FFont.CapHeight * FScale};
  }

  void Render(char32_t Code, int SubPixel, TGlyphImage& Image) override {
    auto It = FIndex.find(uint32_t(Code));
    Image.Present = It != FIndex.end();
    if (!Image.Present) {
      // A missing character still moves the pen, by half the font height scaled by the aspect, and
      // has no mask.
      Image.Advance = 0.5 * FParams.Height * FParams.Aspect;
      return;
    }
    const TQvGlyph& G = FFont.Glyphs[It->second];
    Image.Advance = G.Advance * FScale * FParams.Aspect;
    Rasterise(G, SubPixel, Image);
    ApplyMaskFilter(Image, FParams.Filter);
  }

private:
  using TRaster = agg::rasterizer_scanline_aa<>;

  // Font units to pixels relative to the pen on the baseline, plus the mask's margin.
  agg::trans_affine Transform(int SubPixel, int Margin, int OriginY) const {
    // The order matters. The baseline moves to y = 0 first, so that the slant leaves points on it
    // in place; the pen fraction and margin come last, in pixels. With Italic 1, a point 10 pixels
    // above the baseline shifts 3.5 to the right.
    agg::trans_affine M;
    M *= agg::trans_affine_translation(0, -FFont.Ascent);
    M *= agg::trans_affine_scaling(FScale * FParams.Aspect, FScale);
    M *= agg::trans_affine_skewing(-std::atan(FParams.Italic * 0.35), 0);
    M *= agg::trans_affine_translation(SubPixel * 0.25 + Margin, OriginY);
    return M;
  }

  static void AddEllipse(agg::path_storage& Path, const float* A) {
    // The ellipse is added as a polygon of 64 steps. Its closing command is not a vertex and is
    // not copied, hence the explicit close at the end.
    agg::ellipse E(A[0], A[1], A[2], A[3], 64);
    E.rewind(0);
    double X = 0, Y = 0;
    for (unsigned Cmd; !agg::is_stop(Cmd = E.vertex(&X, &Y));) {
      if (agg::is_move_to(Cmd)) Path.move_to(X, Y);
      else if (agg::is_vertex(Cmd)) Path.line_to(X, Y);
    }
    Path.close_polygon();
  }

  // Splits the glyph's commands into shapes and hands each to Draw(path, stroke width).
  template <class F>
  void ForEachShape(const TQvGlyph& G, F&& Draw) const {
    agg::path_storage Path;
    double Width = -1;  // below 0: a fill
    size_t V = 0;
    const float* Vals = G.Values.data();
    auto Flush = [&] {
      // Draws what was collected with the width of the shape that is ending, so a fill or stroke
      // command has to flush before it sets Width.
      if (Path.total_vertices() > 0) Draw(Path, Width);
      Path.remove_all();
    };
    for (uint8_t C : G.Commands) {
      // A points at this command's values before V moves on to the next ones. The reader's check
      // of the totals keeps both inside the list.
      const float* A = Vals + V;
      V += size_t(QvCommandArity(C));
      switch (C) {
        case qvFill: Flush(); Width = -1; break;
        case qvStroke: Flush(); Width = A[0]; break;
        case qvMoveTo: Path.move_to(A[0], A[1]); break;
        case qvLineTo: Path.line_to(A[0], A[1]); break;
        case qvQuadTo: Path.curve3(A[0], A[1], A[2], A[3]); break;
        case qvCubicTo: Path.curve4(A[0], A[1], A[2], A[3], A[4], A[5]); break;
        case qvArcTo:
          // The file gives the rotation in degrees and AGG takes radians; the two flags are stored
          // as floats, where anything but 0 means true.
          Path.arc_to(A[0], A[1], A[2] * agg::pi / 180, A[3] != 0, A[4] != 0, A[5], A[6]);
          break;
        case qvEllipse: AddEllipse(Path, A); break;
        case qvClose: Path.close_polygon(); break;
      }
    }
    // No command follows the last shape, so it has to be drawn here.
    Flush();
  }

  void Rasterise(const TQvGlyph& G, int SubPixel, TGlyphImage& Image) {
    // Emboldening widens strokes and outlines fills, in font units.
    double Bold = FParams.Weight * 0.1 * FFont.Em;
    // Emboldening adds to the room around the glyph: 100 units at 0.02 pixels each make a margin
    // of 4.
    int Margin = 2 + int(std::ceil(std::max(0.0, Bold) * FScale));
    int OriginY = int(std::ceil(FFont.Ascent * FScale)) + Margin;  // the baseline's row
    // The slant can push ink sideways, so its share of the height is added. The renderer clips
    // whatever falls outside this buffer.
    int W = int(std::ceil(G.Advance * FScale * FParams.Aspect +
                          std::abs(FParams.Italic) * FParams.Height)) + 2 * Margin + 1;
    int H = OriginY + int(std::ceil(FFont.Descent * FScale)) + Margin + 1;
    std::vector<uint8_t> Mask(size_t(W) * H, 0);
    agg::rendering_buffer Buffer(Mask.data(), unsigned(W), unsigned(H), W);
    agg::pixfmt_gray8 Pixels(Buffer);
    agg::renderer_base<agg::pixfmt_gray8> Base(Pixels);
    agg::scanline_u8 Scanline;
    TRaster Raster;
    agg::trans_affine M = Transform(SubPixel, Margin, OriginY);
    ForEachShape(G, [&](agg::path_storage& Path, double Width) {
      agg::conv_curve<agg::path_storage> Curve(Path);
      // Each shape is rasterised and blended on its own, so overlapping shapes do not cut holes
      // into each other under the even-odd rule.
      Raster.reset();
      Raster.filling_rule(agg::fill_even_odd);
      if (Width < 0) {
        agg::conv_transform<decltype(Curve)> Fill(Curve, M);
        Raster.add_path(Fill);
      }
      // Thinning stops at a quarter of the drawn width: a stroke of 60 with Bold -50 becomes 15,
      // not 10. A fill gets an outline only when Bold is above 0.
      double StrokeWidth = Width < 0 ? (Bold > 0 ? Bold : 0) : std::max(Width + Bold, Width * 0.25);
      if (StrokeWidth > 0) {
        // The stroke is built in font units and transformed afterwards, so its thickness follows
        // the scale, aspect and slant.
        agg::conv_stroke<decltype(Curve)> Stroke(Curve);
        Stroke.width(StrokeWidth);
        Stroke.line_cap(agg::round_cap);
        Stroke.line_join(agg::round_join);
        agg::conv_transform<decltype(Stroke)> Outline(Stroke, M);
        // Stroke outlines can overlap themselves, and even-odd would leave gaps there.
        Raster.filling_rule(agg::fill_non_zero);
        Raster.add_path(Outline);
      }
      agg::render_scanlines_aa_solid(Raster, Scanline, Base, agg::gray8(255));
    });
    Trim(Mask, W, H, Margin, OriginY, Image);
  }

  // Keeps the inked part of the mask, with the coverage curve applied.
  void Trim(const std::vector<uint8_t>& Mask, int W, int H, int Margin, int OriginY,
            TGlyphImage& Image) {
    int X0 = W, Y0 = H, X1 = -1, Y1 = -1;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        if (Mask[size_t(Y) * W + X]) {
          X0 = std::min(X0, X); X1 = std::max(X1, X);
          Y0 = std::min(Y0, Y); Y1 = std::max(Y1, Y);
        }
    // Without ink the image keeps its empty mask, while the advance set in Render still applies.
    if (X1 < 0) return;
    // Column Margin is the pen and row OriginY the baseline: ink from column 5 with margin 2 gives
    // Left 3, and row 4 with OriginY 18 gives Top -14.
    Image.Left = X0 - Margin;
    Image.Top = Y0 - OriginY;
    Image.Width = X1 - X0 + 1;
    Image.Height = Y1 - Y0 + 1;
    Image.Mask.resize(size_t(Image.Width) * Image.Height);
    for (int Y = 0; Y < Image.Height; ++Y)
      for (int X = 0; X < Image.Width; ++X)
        Image.Mask[size_t(Y) * Image.Width + X] = FCurve.Table[Mask[size_t(Y + Y0) * W + X + X0]];
  }

  TQvFont FFont;
  TFontAcquireParams FParams;
  TCoverageCurve FCurve;
  double FScale = 1;
  std::unordered_map<uint32_t, size_t> FIndex;
};

}  // namespace

std::unique_ptr<TGlyphSource> OpenVectorFontSource(const std::string& Path,
                                                   const TFontAcquireParams& Params) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return nullptr;
  // The whole file is read at once, because ReadQvFont checks its counts against the total size.
  std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  TQvFont Font;
  if (!ReadQvFont(Bytes, Font)) return nullptr;
  return std::make_unique<TVectorFontSource>(std::move(Font), Params);
}
