// The 32-bit top-down bitmap that every control, form and menu paints into, with a movable
// origin, a clip rectangle and its pixel primitives. Pixels are 0xAARRGGBB words (memory
// order blue, green, red, alpha); 24-bit bitmaps (blue, green, red) serve every primitive the
// controls use; 1, 4, 8 and 16 bits exist for loading, conversion and palettes.
//
// Opacity scales: integer alphas 0..256 (256 opaque) for the fills, float fractions 0..1 for
// the anti-aliased shapes, 0..255 for compositing between bitmaps and to the screen.
// Everything runs on the user-interface thread; nothing here is locked.

#pragma once

#include <cstdint>
#include <memory>

#include "platform/vcl/Graphics.h"

class TClipboard;
class TQuickFont;
class TRenderer;

// Bitmap colour from a platform colour (0x00BBGGRR): red and blue swapped, alpha 0xFF.
constexpr uint32_t ColorToDIB(uint32_t Color) {
  return (Color & 0xFF00FF00u) | ((Color & 0xFFu) << 16) | ((Color >> 16) & 0xFFu) | 0xFF000000u;
}

enum TPixelMode : uint8_t { pmNormal = 0, pmAdd = 1, pmSubtract = 2, pmChannel = 3 };

// FillGradient flags.
enum : int32_t {
  gfNoEnds = 1,       // the ramp runs from row top - 1 to row bottom: no end colour exactly
  gfQuadratic = 2,    // t squared
  gfKeepDither = 4    // keep the dither origin the caller set
};

// StretchTo interpolation values and flags.
enum : int32_t {
  siNearest = 1, siSuper = 8, siLanczos = 16,
  siBorderConst = 0x10000,    // copy into a 3-pixel border filled with zero first
  siBorderRepeat = 0x20000,   // ... or with the edge pixels repeated
  siExactEdges = 0x40000000   // no sample reaches outside the source rectangle
};

// ComposeTo operators.
enum : int32_t { coOver = 0, coIn = 1, coOut = 2, coAtop = 3, coXor = 4, coPlus = 5 };

// Clip left of a free scratch-pool bitmap.
constexpr int32_t DIBClipFree = INT32_MAX;

// A rectangle of doubles (left, top, right, bottom), for text boxes.
struct TRectD {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRectD&) const = default;
};

// Channel layout of 16- and 32-bit pixels: index 0 red, 1 green, 2 blue. Shift moves an
// 8-bit value to the channel position (negative: to the right).
struct TDIBMasks {
  uint32_t Mask[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  uint8_t Width[3] = {8, 8, 8};
  int8_t Shift[3] = {16, 8, 0};
  bool operator==(const TDIBMasks&) const = default;
  static TDIBMasks FromMasks(uint32_t R, uint32_t G, uint32_t B);
  static TDIBMasks Rgb555() { return FromMasks(0x7C00u, 0x03E0u, 0x001Fu); }
};

// The pixel memory of one bitmap, shared by reference between TDIB objects.
class TDIBSharedImage {
public:
  TDIBSharedImage() = default;
  TDIBSharedImage(const TDIBSharedImage&) = delete;
  TDIBSharedImage& operator=(const TDIBSharedImage&) = delete;
  ~TDIBSharedImage();

  // Allocates Width x Height pixels, zeroed; a section when not MemoryOnly. Raises
  // EOutOfResources ("DIB cannot be made") when the section fails.
  void Allocate(int32_t Width, int32_t Height, int32_t BitCount, bool MemoryOnly,
                const TDIBMasks& Masks, const uint32_t* ColorTable);
  // A new image allocated as Allocate does; nothing is left behind when that raises.
  static std::unique_ptr<TDIBSharedImage> Make(int32_t Width, int32_t Height, int32_t BitCount,
                                               bool MemoryOnly, const TDIBMasks& Masks,
                                               const uint32_t* ColorTable);
  // Adopts a compressed (run-length) block; always memory only.
  void AdoptCompressed(int32_t Width, int32_t Height, int32_t BitCount, uint32_t Compression,
                       std::unique_ptr<uint8_t[]> Data, int64_t Size, const uint32_t* ColorTable,
                       int32_t ColorCount);
  void AddRef() { ++FRefCount; }
  void Release();                 // frees at zero (never the process-wide empty image)
  bool Shared() const { return FRefCount > 1; }
  static TDIBSharedImage* EmptyImage();

  // The header and colour table as stored in files and on the clipboard.
  int64_t InfoSize() const;
  void WriteInfo(TStream* Stream) const;
  HPALETTE Palette();             // created lazily after a colour-table change

  int32_t FBitCount = 0;
  BITMAPINFOHEADER FHeader;  // as created; height negative (top-down)
  uint32_t FColorTable[256] = {}; // 0x00RRGGBB (blue, green, red, reserved in memory)
  HDC FDC = nullptr;
  HBITMAP FSection = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  HPALETTE FPalette = nullptr;
  int32_t FColorCount = 0;
  uint8_t* FMemory = nullptr;
  TDIBMasks FMasks;
  int64_t FImageSize = 0;
  int64_t FStride = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FPaletteChanged = false;
  bool FCompressed = false;
  bool FMemoryOnly = true;
  bool FStatic = false;           // the empty image: never freed
  bool FOwnsMemory = true;        // false over a caller's memory

private:
  void FreeMemory();
  int32_t FRefCount = 1;
};

class TDIB;
// The pixel callbacks of a pixel mode: P is the pixel's address, W a coverage 0..256.
using TDIBReadPixel = uint32_t (*)(const TDIB* Self, const uint8_t* P);
using TDIBWritePixel = void (*)(const TDIB* Self, uint8_t* P, uint32_t Color);
using TDIBWritePixelCov = void (*)(const TDIB* Self, uint8_t* P, uint32_t Color, int32_t W);

class TDIB : public TGraphic {
  VCL_CLASS(TDIB, TGraphic)
public:
  // Empty bitmap, 96 pixels per inch.
  TDIB();
  // Sizes below 1 become 1; zeroed pixels, 8-8-8 masks, clip = whole bitmap.
  TDIB(int32_t Width, int32_t Height, int32_t BitCount, bool MemoryOnly = true);
  // Same format and memory-only choice as Source; its pixels copied when CopyPixels.
  TDIB(TDIB* Source, bool CopyPixels);
  ~TDIB() override;

  // Over caller-owned memory (never freed here): Bits is the visible top row, Stride may be
  // negative for bottom-up buffers.
  static std::unique_ptr<TDIB> CreateOnMemory(void* Bits, int32_t Width, int32_t Height,
                                              int64_t Stride, int32_t BitCount);

  // --- graphic interface
  // From nothing (empty), another TDIB (shares its pixels), a platform bitmap, the clipboard
  // (its CF_DIB block) or any other graphic (drawn into a 24-bit bitmap).
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;
  bool Empty() const override { return FImage->FImageSize == 0; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  HPALETTE Palette() override;
  void SetPalette(HPALETTE Value) override;
  void LoadFromStream(TStream* Stream) override;   // BMP file; "DIB is invalid"
  void SaveToStream(TStream* Stream) override;
  void LoadFromFile(const String& FileName) override;  // .BMP, .PNG, .TGA, else pictures
  void SaveToFile(const String& FileName) override;    // .PNG, else BMP
  void LoadFromClipboardFormat(uint32_t Format, HANDLE Data, HPALETTE Palette) override;
  void SaveToClipboardFormat(uint32_t& Format, HANDLE& Data, HPALETTE& Palette) override;
  // The stored "DIB" property: header, colour table and pixels.
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;
  // TGA: uncompressed true colour only.
  void LoadTGAFromStream(TStream* Stream);
  // PNG: 8-bit RGB; Flags bit 0 = no compression.
  void SavePNGToStream(TStream* Stream, int32_t Flags = 0);

  // --- format
  // Width or height below 1 empties; nothing when the format is unchanged.
  void SetFormat(int32_t Width, int32_t Height, int32_t BitCount);
  void ConvertBitCount(int32_t BitCount);
  void Clear();
  // Copy-on-write: a private image when shared, compressed or of the other memory choice.
  void MakeUnique(bool MemoryOnly);
  void EnsureSection();
  void EnsureMemoryOnly();
  bool MemoryOnly() const { return FImage->FMemoryOnly; }
  TDIBSharedImage* SharedImage() const { return FImage; }

  // --- geometry and clipping
  int32_t BitCount() const { return FBitCount; }
  int32_t BytesPerPixel() const { return FBytesPerPixel; }
  int64_t Stride() const { return FStride; }
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t Value) { FPixelsPerInch = Value; }
  const TDIBMasks& Masks() const { return FMasks; }
  const uint32_t* ColorTable() const { return FImage->FColorTable; }
  void SetColorTable(const uint32_t* Table, int32_t Count);
  int32_t OriginX() const { return FOriginX; }
  int32_t OriginY() const { return FOriginY; }
  // Row y, pixel x in origin coordinates.
  uint8_t* ScanLine(int32_t Y) const { return FPixels + Y * FStride; }
  uint8_t* PixelAddress(int32_t X, int32_t Y) const { return FPixels + Y * FStride + X * FBytesPerPixel; }
  // Pixel (0, 0) of the origin, after pending platform drawing is flushed.
  uint8_t* Bits();
  // Start of the memory (the visible top row), as the renderer attaches it.
  uint8_t* Memory() const { return FMemoryStart; }
  // 32-bit reading of (x, y); 24-bit pixels read with alpha 0xFF, palette pixels through the table.
  uint32_t GetPixel(int32_t X, int32_t Y) const;

  // Bit 0 of Notify: the renderer (if made) receives the clip box in absolute pixels.
  void SetClipRect(const TRect& R, int32_t Notify = 0);
  const TRect& ClipRect() const { return FClipRect; }
  bool IntersectClipRect(const TRect& R, int32_t Notify = 0);
  void ResetClipRect();
  bool ClipToVisible(TRect& R) const;
  bool RectVisible(const TRect& R) const;
  // The clip rectangle stays on the same pixels; bit 0 of SyncRenderer resets the renderer.
  void MoveOrigin(int32_t DX, int32_t DY, int32_t SyncRendererFlags = 0);
  void SetPixelMode(TPixelMode Mode);
  TPixelMode PixelMode() const { return FPixelMode; }
  // pmChannel's byte (0 blue .. 3 alpha).
  void SetChannel(int32_t Index) { FChannel = uint8_t(Index & 3); }
  int32_t Channel() const { return FChannel; }
  void SetDitherOrigin(int32_t X, int32_t Y) { FDitherX = uint8_t(X); FDitherY = uint8_t(Y); }
  void ClearDitherOrigin() { FDitherX = FDitherY = 0; }
  TCanvas* Canvas();
  HDC Handle();

  // --- the vector renderer (created on first use)
  TRenderer* Renderer();
  void SyncRenderer();
  void ReleaseRenderer();
  bool HasRenderer() const { return FRenderer != nullptr; }
  void ScaleAround(double CX, double CY, double SX, double SY);
  void RotateAround(double CX, double CY, double Angle);
  void SetGradient2(uint32_t Color1, uint32_t Color2, double Profile, int32_t Flags, int32_t Kind);
  void SetGradient3(uint32_t Color1, uint32_t Color2, uint32_t Color3, int32_t Split,
                    double Profile1, double Profile2, int32_t Flags, int32_t Kind);
  void SetShadeGradient(uint32_t Color, int32_t From, int32_t To, double Profile, int32_t Flags,
                        int32_t Kind);
  void SetShadeGradientFrom(uint32_t Color, int32_t From, int32_t To, int32_t Split,
                            double Profile, int32_t Kind);
  void DrawRingedDisc(double CX, double CY, double Radius, double RingWidth);

  // --- text (box in origin coordinates; measuring flags replace it by the occupied box)
  void DrawText(TQuickFont* Font, const String& Text, TRectD& Box, int32_t Flags, uint32_t Color,
                int32_t Alpha);
  void DrawTextRect(TQuickFont* Font, const String& Text, TRect& R, int32_t Flags, uint32_t Color,
                    int32_t Alpha);

  // --- fills and frames (colours 0xAARRGGBB, alpha 0..256, the pixel mode applies)
  void FillRectAlpha(const TRect& R, uint32_t Color, int32_t Alpha);
  void FrameRectAlpha(const TRect& R, uint32_t Color, int32_t Alpha, int32_t Width);
  void FrameRect3D(const TRect& R, uint32_t TopLeftColor, uint32_t BottomRightColor, int32_t Alpha);
  void FillFramedRect(const TRect& R, uint32_t FrameColor, uint32_t FillColor, int32_t Alpha,
                      int32_t Width);
  void FillRoundRect(const TRect& R, int32_t Radius, uint32_t Color, int32_t Alpha,
                     bool RoundTopLeft = true, bool RoundTopRight = true,
                     bool RoundBottomLeft = true, bool RoundBottomRight = true);
  void FillRoundRectGradient(const TRect& R, int32_t Radius, uint32_t TopColor, uint32_t BottomColor,
                             int32_t Alpha, bool RoundTopLeft = true, bool RoundTopRight = true,
                             bool RoundBottomLeft = true, bool RoundBottomRight = true);
  void FrameRoundRect(const TRect& R, int32_t Radius, int32_t Width, uint32_t Color, int32_t Alpha,
                      bool RoundTopLeft = true, bool RoundTopRight = true,
                      bool RoundBottomLeft = true, bool RoundBottomRight = true);
  void FillGradient(const TRect& R, uint32_t TopColor, uint32_t BottomColor, int32_t Alpha,
                    int32_t Flags = 0);
  // Period-4 two-colour pattern aligned to the dither origin: kind 1 diagonal, 2 along the row.
  void FillPattern(const TRect& R, uint32_t Color1, uint32_t Color2, int32_t Alpha, int32_t Kind);
  // R in 1/256 pixel; Curve 0..3 picks the edge-coverage power curve.
  void FillRectAA(const TRect& R, uint32_t Color, int32_t Alpha, int32_t Curve);
  void SetOpaque(const TRect& R);
  void ScaleColours(const TRect& R, float Factor);
  void Premultiply(const TRect& R);      // the clip rectangle is not applied
  void Unpremultiply(const TRect& R);
  void BoxBlur(const TRect& R, TSize MaskSize, TPoint Anchor);
  // Margins (left, top, right, bottom; negative crops); Mode 0 fills with Color, 1 repeats edges.
  void GrowBorders(const TRect& Margins, int32_t Mode, uint32_t Color);
  void TrimEmpty();
  int32_t TrimmedLeft() const { return FTrimLeft; }
  int32_t TrimmedTop() const { return FTrimTop; }

  // --- anti-aliased shapes (float coordinates, pixel (x, y) covers x..x+1; alpha 0..1)
  void FillDisc(float CX, float CY, float InnerRadius, float Radius, uint32_t Color, float Alpha);
  void FillSoftDisc(float CX, float CY, float InnerRadius, float Radius, uint32_t Color, float Alpha,
                    int32_t Flags = 0);
  void FillEllipse(float CX, float CY, float Radius, float Aspect, uint32_t Color, float Alpha,
                   int32_t Flags = 0);
  // Falloff > 0: steepness ln(falloff + 1) from the inner radius to the radius.
  void FillGlow(float CX, float CY, float InnerRadius, float Radius, uint32_t Color, float Alpha,
                float Falloff);
  void FillShade(const TRect& R, float CX, float CY, float Radius, float Aspect, uint32_t Color,
                 float Alpha);
  // Width and Rotation in radians; Count repetitions round the centre.
  void FillAngularPattern(float CX, float CY, float InnerRadius, float Radius, uint32_t Color,
                          float Alpha, int32_t Kind, int32_t Count, float Width, float Strength,
                          float Minimum, float Rotation);
  // Trims: bits 8..15 shorten the start, 24..31 the end (units of half width / 255).
  void DrawLineAA(float X1, float Y1, float X2, float Y2, float HalfWidth, uint32_t Color,
                  uint32_t Trims, float Alpha);

  // --- copies and compositing (SourceRect in this bitmap's origin coordinates)
  // Exact copy; 24 to 32 bits makes the area opaque, 32 to 24 drops alpha, palette pixels
  // come through their colour table. Cut to the destination's clip and to the source.
  void CopyTo(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect);
  // Constant blend, alpha 1..255 (above counts as 255); a 32-bit source onto 24 bits also
  // weighs by its own (premultiplied) alpha.
  void BlendTo(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect, int32_t Alpha);
  // 32 bits: 256+ premultiplied over; 1..255 scaled then over; negative plain blend by -alpha/256.
  void DrawAlphaTo(TDIB* Dest, int32_t X, int32_t Y, const TRect& SourceRect, int32_t Alpha);
  // Operators co*, constant alphas 0..255. Colours of our own bitmaps count as straight, those
  // of a bitmap over outside memory as premultiplied; the result is premultiplied.
  void ComposeTo(TDIB* Second, int32_t X2, int32_t Y2, TDIB* Dest, int32_t DX, int32_t DY,
                 const TRect& SourceRect, int32_t Operator, int32_t Alpha1, int32_t Alpha2);
  // Destination (u, v) samples ((u - shiftX') / factorX, ...); false when nothing was done.
  bool StretchTo(TDIB* Dest, const TRect& SourceRect, const TRect& DestRect, double FactorX,
                 double FactorY, double ShiftX, double ShiftY, int32_t Interpolation);
  void BltToDC(HDC DC, int32_t X, int32_t Y, const TRect& SourceRect);
  void AlphaBlendToDC(HDC DC, int32_t X, int32_t Y, const TRect& SourceRect, int32_t Alpha);

  // Pixel primitives run on 24- and 32-bit images with pixels.
  bool Paintable() const { return FPixels && FBitCount >= 24; }
  // R cut to the clip rectangle and to the bitmap itself (a clip set outside the bitmap never
  // lets a primitive write outside its memory); false when nothing is left.
  bool ClipPaint(TRect& R) const;
  TRect Bounds() const { return TRect(-FOriginX, -FOriginY, FWidth - FOriginX, FHeight - FOriginY); }

  // The pixel callbacks of the current mode, for the anti-aliased primitives.
  TDIBReadPixel FReadPixel = nullptr;
  TDIBWritePixel FWritePixel = nullptr;
  TDIBWritePixelCov FWritePixelCov = nullptr;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void AssignTo(TPersistent* Dest) override;
  // Replaces the shared image and re-derives every cached field.
  void SetImage(TDIBSharedImage* Image);
  void UpdateFields();
  void NotifyRendererClip();    // the renderer (if made) learns the clip box + origin
  void AttachRenderer();        // the renderer (if made) learns the pixel memory again
  void Flush() const;           // pending platform drawing, before direct pixel access
  void FillGradientRows(const TRect& Full, const TRect& Part, uint32_t TopColor,
                        uint32_t BottomColor, int32_t Alpha, int32_t Flags);
  void FillDiscSpans(float CX, float CY, float Radius, uint32_t Color, float Alpha);
  void FillRoundCorners(const TRect& R, int32_t Radius, const uint32_t* Colors, int32_t Alpha,
                        const bool* Round, int32_t RingWidth);

  TDIBSharedImage* FImage = nullptr;
  uint8_t* FPixels = nullptr;       // pixel (0, 0) of the origin
  TRenderer* FRenderer = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
  int32_t FOriginX = 0;
  int32_t FOriginY = 0;
  int32_t FBitCount = 0;
  int32_t FBytesPerPixel = 0;
  int64_t FStride = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TDIBMasks FMasks;
  int32_t FPixelsPerInch = 96;
  TPixelMode FPixelMode = pmNormal;
  uint8_t FChannel = 0;
  uint8_t FDitherX = 0;
  uint8_t FDitherY = 0;
  TRect FClipRect;
  int32_t FTrimLeft = 0;
  int32_t FTrimTop = 0;
  bool FOutsideMemory = false;
  uint8_t* FMemoryStart = nullptr;  // start of the memory (the visible top row)

private:
  // PixelStart: the stream position of a file's pixels, or -1.
  void ReadDataInto(TStream* Stream, TDIBSharedImage*& Image, int64_t PixelStart = -1);
  void AssignFromBitmap(TBitmap* Source);
  void AssignFromGraphic(TGraphic* Source);
  void AssignFromClipboard(TClipboard* Source);
  void LoadPNGFromStream(TStream* Stream);
  friend class TDIBCanvas;
};

// Scratch bitmaps for temporary drawing: 32 bits, at least Width x Height, clip (0, 0, W, H),
// pixels not cleared. Release each once when done; never keep it.
TDIB* AcquireScratchDIB(int32_t Width, int32_t Height, bool MemoryOnly = true);
void ReleaseScratchDIB(TDIB* DIB);

// Subsystem start and end: picture registration and the scratch pool. The process-wide
// tables are made on first use, so primitives work before start too.
void InitializeDIBs();
void FinalizeDIBs();
// Frees every pool bitmap (part of FinalizeDIBs).
void FreeScratchPool();

// Row size in bytes: rows are padded to four bytes.
int64_t DIBStride(int32_t Width, int32_t BitCount);

// The edge-coverage curves of FillRectAA: table[c][j] = round((j / 256)^p x 256).
const int32_t* DIBCoverageCurve(int32_t Curve);
