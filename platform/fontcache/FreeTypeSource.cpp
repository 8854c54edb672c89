// Outline fonts through FreeType: one face per font object, sized to the requested height,
// with aspect and slant as a transform and weight as outline emboldening.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fontcache/GlyphSource.h"

namespace {

// Ordinals of TQFHinting.
enum : int16_t { QFH_None, QFH_Default, QFH_Light, QFH_Internal, QFH_LCD };

// FreeType itself, alive as long as any face: freed with the last one.
struct TFreeType {
  FT_Library Library = nullptr;
  TFreeType() {
    if (FT_Init_FreeType(&Library) != 0) Library = nullptr;
  }
  ~TFreeType() {
    if (Library) FT_Done_FreeType(Library);
  }
};

// The weak pointer shares one library among the living faces without keeping it alive itself;
// after the last face is gone, the next call starts FreeType anew.
std::shared_ptr<TFreeType> FreeType() {
  static std::weak_ptr<TFreeType> Current;
  std::shared_ptr<TFreeType> Lib = Current.lock();
  if (!Lib) {
    Lib = std::make_shared<TFreeType>();
    Current = Lib;
  }
  return Lib;
}

class TFreeTypeSource final : public TGlyphSource {
public:
  TFreeTypeSource(std::shared_ptr<TFreeType> Lib, FT_Face Face, const TFontAcquireParams& Params)
      : FLib(std::move(Lib)), FFace(Face), FParams(Params), FCurve(Params) {
    // At 72 dots per inch a point is a pixel, so fractional heights stay exact.
    FT_Set_Char_Size(FFace, 0, FT_F26Dot6(std::lrint(Params.Height * 64)), 72, 72);
    // Emboldening in 26.6 units; the vertical share follows WeightAspect.
    FBoldX = Params.Weight * Params.Height * 0.1 * 64;
    FBoldY = FBoldX * std::max(0.0f, Params.WeightAspect);
    FLoadFlags = LoadFlags(Params.Hinting);
  }
  // The face is freed in the destructor body, before the member FLib lets go of the library it
  // belongs to.
  ~TFreeTypeSource() override { FT_Done_Face(FFace); }

  TFaceMetrics Metrics() const override {
    TFaceMetrics M;
    double PxPerUnit = FParams.Height / double(FFace->units_per_EM);
    M.Ascent = FFace->ascender * PxPerUnit;
    // FreeType's descender is normally negative, below the baseline; the sign is turned so that
    // Descent is a positive distance.
    M.Descent = -FFace->descender * PxPerUnit;
    M.LineHeight = FFace->height * PxPerUnit;
    // The capital height exists in the OS/2 table only from version 2 on; without it, 72% of the
    // ascent serves as an estimate.
    auto* OS2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
    M.CapHeight = (OS2 && OS2->version >= 2 && OS2->sCapHeight > 0) ? OS2->sCapHeight * PxPerUnit
                                                                      : M.Ascent * 0.72;
    return M;
  }

  bool HasKerning() const override { return FT_HAS_KERNING(FFace); }

  double Kerning(char32_t Left, char32_t Right) override {
    FT_Vector K{0, 0};
    if (FT_Get_Kerning(FFace, FT_Get_Char_Index(FFace, Left), FT_Get_Char_Index(FFace, Right),
                       FT_KERNING_UNFITTED, &K) != 0)
      return 0;
    // Kerning comes in 1/64 pixel and does not pass through the glyph transform, so Aspect is
    // applied by hand.
    return K.x / 64.0 * FParams.Aspect;
  }

  void Render(char32_t Code, int SubPixel, TGlyphImage& Image) override {
    FT_UInt Index = FT_Get_Char_Index(FFace, Code);
    // Index 0 is the font's missing-glyph shape; it is still rendered, and Present tells that the
    // character itself is absent.
    Image.Present = Index != 0;
    // Entries are 16.16 fixed point. With Italic 1 a point 10 pixels above the baseline moves 3.5
    // pixels to the right, while the baseline stays put.
    FT_Matrix Matrix{FT_Fixed(FParams.Aspect * 65536), FT_Fixed(FParams.Italic * 0.35 * 65536),
                     0, 0x10000};
    // SubPixel counts quarter pixels: 3 gives 48/64, a shift of 0.75 pixel.
    FT_Vector Delta{SubPixel * 16, 0};
    // The transform belongs to the face and takes effect while a glyph is loaded, so it must be
    // set before FT_Load_Glyph.
    FT_Set_Transform(FFace, &Matrix, &Delta);
    if (FT_Load_Glyph(FFace, Index, FLoadFlags) != 0) return;
    FT_GlyphSlot Slot = FFace->glyph;
    // The linear advance is unhinted and untouched by the transform, hence the factor Aspect. It
    // is stored before the later exits, so a glyph without a picture still moves the pen.
    Image.Advance = Slot->linearHoriAdvance / 65536.0 * FParams.Aspect + FBoldX / 64.0;
    if (Slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    if (FBoldX != 0 || FBoldY != 0) {
      FT_Outline_EmboldenXY(&Slot->outline, FT_Pos(FBoldX), FT_Pos(FBoldY));
      // Emboldening grows the outline both ways; keep the left edge where it was.
      FT_Outline_Translate(&Slot->outline, FT_Pos(FBoldX / 2), FT_Pos(FBoldY / 2));
    }
    if (FT_Render_Glyph(Slot, FT_RENDER_MODE_NORMAL) != 0) return;
    Copy(Slot, Image);
  }

private:
  // Embedded bitmaps are refused in each mode, because the transform and the emboldening need
  // outlines. Ordinals without a case of their own get light hinting.
  static FT_Int32 LoadFlags(int16_t Hinting) {
    switch (Hinting) {
      case QFH_None: return FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
      case QFH_Internal: return FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
      case QFH_LCD: return FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP;
      default: return FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    }
  }

  void Copy(FT_GlyphSlot Slot, TGlyphImage& Image) {
    const FT_Bitmap& B = Slot->bitmap;
    Image.Left = Slot->bitmap_left;
    // FreeType measures bitmap_top upwards from the baseline, whereas rows here run downwards: 12
    // becomes -12, which the drawing code adds to the baseline.
    Image.Top = -Slot->bitmap_top;
    Image.Width = int32_t(B.width);
    Image.Height = int32_t(B.rows);
    Image.Mask.resize(size_t(B.width) * B.rows);
    for (unsigned Y = 0; Y < B.rows; ++Y) {
      // Rows are stepped by pitch, which may differ from the width; the mask itself is stored
      // without gaps.
      const uint8_t* Row = B.buffer + ptrdiff_t(Y) * B.pitch;
      for (unsigned X = 0; X < B.width; ++X) Image.Mask[size_t(Y) * B.width + X] = FCurve.Table[Row[X]];
    }
    ApplyMaskFilter(Image, FParams.Filter);
  }

  std::shared_ptr<TFreeType> FLib;
  FT_Face FFace;
  TFontAcquireParams FParams;
  TCoverageCurve FCurve;
  double FBoldX = 0, FBoldY = 0;
  FT_Int32 FLoadFlags = 0;
};

}  // namespace

std::unique_ptr<TGlyphSource> OpenFreeTypeSource(const std::string& Path,
                                                 const TFontAcquireParams& Params) {
  std::shared_ptr<TFreeType> Lib = FreeType();
  FT_Face Face = nullptr;
  if (!Lib->Library || FT_New_Face(Lib->Library, Path.c_str(), 0, &Face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(Face)) {
    // No source object owns the face yet, so it has to be freed here.
    FT_Done_Face(Face);
    return nullptr;
  }
  // Characters arrive as Unicode code points, so the lookups need the Unicode character map.
  FT_Select_Charmap(Face, FT_ENCODING_UNICODE);
  return std::make_unique<TFreeTypeSource>(std::move(Lib), Face, Params);
}

