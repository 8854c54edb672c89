/*
 * Answers text requests for one font: the request is checked, laid out through the glyph cache,
 * and then either measured or drawn. Measuring writes the resulting box back into the request;
 * drawing sends shadows, glyphs and underlines, in that order, through one mask-blending routine
 * that does the clipping. Releasing a font only lowers its count, so its cached glyphs survive
 * until the registry erases it.
 */
#include "platform/fontcache/FontObject.h"

#include <algorithm>
#include <cmath>

#include "platform/fontcache/FontRegistry.h"

TFontObject::TFontObject(std::unique_ptr<TGlyphSource> Source, const TFontAcquireParams& Params)
    : FCache(std::move(Source)), FParams(Params) {}

void TFontObject::Release() {
  // Kept (unreferenced) for the next acquisition until FontCache_CleanUp.
  if (FRefCount > 0) --FRefCount;
}

void TFontObject::GetMetrics(double* Metrics4) {
  const TFaceMetrics& M = FCache.Metrics();
  Metrics4[0] = M.Ascent;
  Metrics4[1] = M.Descent;
  Metrics4[2] = M.LineHeight;
  // The reference height: two and a half of it make the face's natural line height.
  Metrics4[3] = M.LineHeight / 2.5;
}

int32_t TFontObject::Text(TTextRequest* Request) {
  // Zero means refused; a request that is accepted but has nothing to draw still returns 1.
  if (!Request || !Request->Text) return 0;
  // Pen positions become whole pixels: boxes beyond any bitmap are refused, not wrapped.
  for (double V : {Request->Left, Request->Top, Request->Right, Request->Bottom, Request->XSpacing,
                   Request->YSpacing, Request->MaxXSpacing})
    if (!(std::fabs(V) <= 1e9)) return 0;
  TTextLayout L = LayoutText(FCache, *Request, FParams.Options & fcoGlyphFont);
  uint32_t Mode = (Request->Flags & tfMeasureMask) >> tfMeasureShift;
  if (Mode != 0) {
    const TBox B = Mode == 2 ? InkBoxOf(L) : L.LineBox;
    Request->Left = B.Left;
    Request->Top = B.Top;
    Request->Right = B.Right;
    Request->Bottom = B.Bottom;
    return 1;
  }
  if (Request->Pixels && Request->Alpha > 0) Draw(*Request, L);
  return 1;
}

void TFontObject::Draw(const TTextRequest& R, const TTextLayout& L) {
  TClip Clip{0, 0, R.Width, R.Height};
  if (R.Flags & tfClip) {
    // The box edges are rounded to whole pixels and can only shrink the target area, so a box
    // reaching outside the bitmap never widens the clip.
    Clip.Left = std::max(Clip.Left, int32_t(std::lrint(R.Left)));
    Clip.Top = std::max(Clip.Top, int32_t(std::lrint(R.Top)));
    Clip.Right = std::min(Clip.Right, int32_t(std::lrint(R.Right)));
    Clip.Bottom = std::min(Clip.Bottom, int32_t(std::lrint(R.Bottom)));
  }
  if (Clip.Left >= Clip.Right || Clip.Top >= Clip.Bottom) return;
  // Shadows get a pass of their own before the glyphs, otherwise the shadow of one letter would
  // darken the letter before it.
  if (FParams.Filter == 6 || FParams.Filter == 7)  // the shadow filters
    for (const TPlacedGlyph& P : L.Glyphs) {
      const TGlyphImage& G = *P.Image;
      if (G.Shadow.empty()) continue;
      BlendMask(R.Pixels, R.Stride, Clip, P.X + G.Left, P.Baseline + G.Top, G.Shadow.data(), G.Width,
                G.Height, 0xFF000000u, std::min(R.Alpha, 256));
    }
  for (const TPlacedGlyph& P : L.Glyphs) {
    const TGlyphImage& G = *P.Image;
    BlendMask(R.Pixels, R.Stride, Clip, P.X + G.Left, P.Baseline + G.Top, G.Mask.data(), G.Width,
              G.Height, R.Color, R.Alpha);
  }
  for (const TBox& U : L.Underlines) {
    int32_t W = int32_t(U.Right - U.Left), H = int32_t(U.Bottom - U.Top);
    if (W <= 0 || H <= 0) continue;
    // An underline is a rectangle of full coverage, so it takes the same clipping and blending as
    // the glyphs.
    std::vector<uint8_t> Solid(size_t(W) * H, 255);
    BlendMask(R.Pixels, R.Stride, Clip, int32_t(U.Left), int32_t(U.Top), Solid.data(), W, H,
              R.Color, R.Alpha);
  }
}

void BlendMask(uint8_t* Pixels, int32_t Stride, const TClip& Clip, int32_t X, int32_t Y,
               const uint8_t* Mask, int32_t W, int32_t H, uint32_t Color, int32_t Alpha) {
  int32_t X0 = std::max(X, Clip.Left), X1 = std::min(X + W, Clip.Right);
  int32_t Y0 = std::max(Y, Clip.Top), Y1 = std::min(Y + H, Clip.Bottom);
  if (X0 >= X1 || Y0 >= Y1) return;
  // Two channels at a time: (dst x (256 - a) + src x a) / 256 in each 16-bit lane.
  const uint32_t SrcRB = Color & 0x00FF00FFu, SrcAG = (Color >> 8) & 0x00FF00FFu;
  for (int32_t Row = Y0; Row < Y1; ++Row) {
    // The mask pointer skips what the clip cuts off: with X = -3 and a clip starting at 0, reading
    // begins at the fourth mask column.
    const uint8_t* M = Mask + ptrdiff_t(Row - Y) * W + (X0 - X);
    auto* D = reinterpret_cast<uint32_t*>(Pixels + ptrdiff_t(Row) * Stride) + X0;
    for (int32_t Col = X0; Col < X1; ++Col, ++M, ++D) {
      // Coverage 128 at Alpha 256 gives A = 129 and Keep = 127; at Alpha 512 the quotient is 257
      // and is capped at 256, fully opaque.
      if (*M == 0) continue;
      // Coverage 255 at alpha 256 is opaque; higher alphas saturate the edges sooner.
      uint32_t A = uint32_t(std::min(256, (*M * Alpha + 127) / 255)), Keep = 256 - A;
      uint32_t P = *D;
      // A and Keep add up to 256, so a lane reaches at most 255 x 256 = 65280 and cannot carry
      // into its neighbour.
      uint32_t RB = ((P & 0x00FF00FFu) * Keep + SrcRB * A) >> 8 & 0x00FF00FFu;
      // This pair was shifted down by 8 beforehand, so the high byte of each product already sits
      // in its final place and needs no shift back.
      uint32_t AG = (((P >> 8) & 0x00FF00FFu) * Keep + SrcAG * A) & 0xFF00FF00u;
      *D = RB | AG;
    }
  }
}
