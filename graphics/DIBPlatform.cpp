// The bitmap on the window system: sections and device contexts, palettes, the canvas, and
// the transfers to device contexts.
#include "graphics/DIBPlatform.h"

#include <algorithm>
#include <cstring>

#include "graphics/PaletteManager.h"

// Connects a bitmap image to GDI: it creates and frees the section with its memory context,
// converts palettes and copies pixels to other device contexts. The header built here from the
// image's own fields serves both section creation and transfers from plain memory. Transfers
// choose their route by FMemoryOnly, handing over header and bits for such images and using FDC
// for the others. Code that needs a context calls EnsureSection first, and pending GDI drawing is
// flushed before pixels are read.
std::vector<uint8_t> BitmapInfoOf(const TDIBSharedImage& Image) {
  // The buffer is at least a whole BITMAPINFO, since callers cast it to that type.
  std::vector<uint8_t> Info(size_t(std::max<int64_t>(Image.InfoSize(), sizeof(BITMAPINFO))));
  BITMAPINFOHEADER H = Image.FHeader;
  H.biSizeImage = uint32_t(Image.FImageSize);
  std::memcpy(Info.data(), &H, sizeof H);
  // Offset 40 is the end of BITMAPINFOHEADER, where GDI expects either the three channel masks or
  // the colour table.
  if (H.biCompression == BI_BITFIELDS) std::memcpy(Info.data() + 40, Image.FMasks.Mask, 12);
  if (Image.FBitCount <= 8) std::memcpy(Info.data() + 40, Image.FColorTable, size_t(Image.FColorCount) * 4);
  return Info;
}

void AllocateDIBSection(TDIBSharedImage& Image) {
  std::vector<uint8_t> Info = BitmapInfoOf(Image);
  void* Bits = nullptr;
  HDC DC = CreateCompatibleDC(nullptr);
  HBITMAP Section = DC ? CreateDIBSection(DC, reinterpret_cast<BITMAPINFO*>(Info.data()), DIB_RGB_COLORS,
                                          &Bits, nullptr, 0)
                       : nullptr;
  // Whatever was created is released before throwing. Image is not touched until both handles
  // exist, so a failure leaves it as it was.
  if (!Section || !Bits) {
    if (Section) DeleteObject(Section);
    if (DC) DeleteDC(DC);
    throw EOutOfResources(Format("%s cannot be made", "DIB"));
  }
  Image.FDC = DC;
  Image.FSection = Section;
  // The context's original bitmap is kept because FreeDIBSection has to select it back.
  Image.FOldBitmap = SelectObject(DC, Section);
  // This memory belongs to the section and goes away with it, so it must not be freed separately.
  Image.FMemory = static_cast<uint8_t*>(Bits);
  std::memset(Image.FMemory, 0, size_t(Image.FImageSize));
}

void FreeDIBSection(TDIBSharedImage& Image) {
  if (Image.FDC) {
    // The section must be out of the context before DeleteObject, because GDI does not delete a
    // bitmap that is still selected.
    SelectObject(Image.FDC, Image.FOldBitmap);
    DeleteDC(Image.FDC);
  }
  DeleteObject(Image.FSection);
  Image.FDC = nullptr;
  Image.FSection = nullptr;
  Image.FOldBitmap = nullptr;
}

// Each acquired palette must be given back through ReleaseSharedPalette and not deleted directly,
// as other images may hold the same handle.
HPALETTE AcquireSharedPalette(const uint32_t* ColorTable) {
  return TPaletteManager::Instance().Acquire(ColorTable);
}

void ReleaseSharedPalette(HPALETTE Palette) { TPaletteManager::Instance().Release(Palette); }

// --- TDIB members on the platform

void TDIB::Flush() const {
  // GDI batches its drawing, so a section's bits may lag behind until flushed; a memory-only image
  // has no such batch.
  if (!FImage->FMemoryOnly) GdiFlush();
}

HPALETTE TDIB::Palette() { return FImage->Palette(); }

// Takes ownership of the handle: it is deleted once its entries are read, and the caller must not
// use it again. Entries the palette does not supply stay black.
void TDIB::SetPalette(HPALETTE Value) {
  if (!Value) return;
  PALETTEENTRY Entries[256] = {};
  UINT Count = GetPaletteEntries(Value, 0, 256, Entries);
  DeleteObject(Value);
  uint32_t Table[256] = {};
  for (UINT i = 0; i < Count && i < 256; ++i)
    Table[i] = uint32_t(Entries[i].peBlue) | (uint32_t(Entries[i].peGreen) << 8) | (uint32_t(Entries[i].peRed) << 16);
  SetColorTable(Table, 256);
}

// The canvas over the bitmap's own context; drawing on it makes the image private first.
class TDIBCanvas : public TCanvas {
public:
  // The bitmap owns this canvas through FCanvas, so the plain pointer back to it is enough.
  explicit TDIBCanvas(TDIB* Owner) : FOwner(Owner) {}
  void Changing() override {
    FOwner->MakeUnique(false);
    // MakeUnique can leave the bitmap with another image, so the handle is fetched again
    // afterwards; otherwise drawing would go to the old context.
    SetHandle(FOwner->FImage->FDC);
    TCanvas::Changing();
  }

protected:
  void CreateHandle() override {
    FOwner->EnsureSection();
    FHandle = FOwner->FImage->FDC;
  }

private:
  TDIB* FOwner;
};

// The canvas is made on first use and then reused; it stays the property of the bitmap.
TCanvas* TDIB::Canvas() {
  EnsureSection();
  if (!FCanvas) FCanvas = std::make_unique<TDIBCanvas>(this);
  return FCanvas.get();
}

HDC TDIB::Handle() {
  EnsureSection();
  return FImage->FDC;
}

// Bits and header for the platform's functions: bottom-up outside memory is handed over as
// the bottom-up image it is.
static const void* PlatformBits(const TDIBSharedImage& Image, std::vector<uint8_t>& Info) {
  Info = BitmapInfoOf(Image);
  if (Image.FStride >= 0) return Image.FMemory;
  auto* H = reinterpret_cast<BITMAPINFOHEADER*>(Info.data());
  // A positive height marks the rows as bottom-up.
  H->biHeight = Image.FHeight;
  // GDI wants the lowest address, which is the last row when the stride is negative: with 3 rows
  // and a stride of -8 that is FMemory - 16.
  return Image.FMemory + (Image.FHeight - 1) * Image.FStride;
}

void TDIB::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  if (FImage->FCompressed) MakeUnique(true);
  HDC DC = ACanvas->Handle();
  HPALETTE OldPalette = nullptr;
  // Palette-indexed images need their colours realized in the target context before the copy. The
  // previous palette is selected back at the end.
  if (FBitCount <= 8 && Palette()) {
    OldPalette = SelectPalette(DC, Palette(), FALSE);
    RealizePalette(DC);
  }
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their bits.
  // The context's own mode is restored after the copy.
  int OldMode = SetStretchBltMode(DC, COLORONCOLOR);
  GdiFlush();
  if (FImage->FMemoryOnly) {
    std::vector<uint8_t> Info;
    const void* Bits = PlatformBits(*FImage, Info);
    StretchDIBits(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, FWidth, FHeight, Bits,
                  reinterpret_cast<BITMAPINFO*>(Info.data()), DIB_RGB_COLORS, ACanvas->CopyMode);
  } else {
    StretchBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FImage->FDC, 0, 0, FWidth, FHeight,
               ACanvas->CopyMode);
  }
  SetStretchBltMode(DC, OldMode);
  if (OldPalette) SelectPalette(DC, OldPalette, FALSE);
}

void TDIB::BltToDC(HDC DC, int32_t X, int32_t Y, const TRect& SourceRect) {
  if (Empty() || SourceRect.IsEmpty()) return;
  if (FImage->FCompressed) MakeUnique(true);
  // SourceRect is relative to the bitmap's origin, whereas the copy calls count from the image
  // corner.
  const int32_t SX = SourceRect.Left + FOriginX, SY = SourceRect.Top + FOriginY;
  if (FImage->FMemoryOnly) {
    std::vector<uint8_t> Info;
    const void* Bits = PlatformBits(*FImage, Info);
    // A bottom-up image counts its source rows from the bottom.
    int32_t Row = FStride >= 0 ? SY : FHeight - SY - SourceRect.Height();
    // For a bottom-up image 100 rows high, 20 rows starting at row 10 give a start of 100 - 10 -
    // 20 = 70.
    SetDIBitsToDevice(DC, X, Y, DWORD(SourceRect.Width()), DWORD(SourceRect.Height()), SX, Row, 0,
                      UINT(FHeight), Bits, reinterpret_cast<BITMAPINFO*>(Info.data()), DIB_RGB_COLORS);
  } else {
    GdiFlush();
    BitBlt(DC, X, Y, SourceRect.Width(), SourceRect.Height(), FImage->FDC, SX, SY, SRCCOPY);
  }
}

// The sign of Alpha picks the method: a positive value also uses the alpha bytes of a 32-bit
// image, which AlphaBlend expects to be premultiplied, while a negative one blends by its absolute
// value alone.
void TDIB::AlphaBlendToDC(HDC DC, int32_t X, int32_t Y, const TRect& SourceRect, int32_t Alpha) {
  if (Empty() || SourceRect.IsEmpty() || Alpha == 0) return;
  EnsureSection();
  BLENDFUNCTION Blend;
  Blend.BlendOp = AC_SRC_OVER;
  // The field is one byte, so 256 has to become 255; a plain cast would turn it into 0.
  Blend.SourceConstantAlpha = BYTE(std::min(255, std::abs(Alpha)));
  Blend.AlphaFormat = FBitCount == 32 && Alpha > 0 ? AC_SRC_ALPHA : 0;
  GdiFlush();
  ::AlphaBlend(DC, X, Y, SourceRect.Width(), SourceRect.Height(), FImage->FDC, SourceRect.Left + FOriginX,
               SourceRect.Top + FOriginY, SourceRect.Width(), SourceRect.Height(), Blend);
}
