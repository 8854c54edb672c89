// TDIB core: shared images, construction and format, origin and clipping, pixel modes.
#include "graphics/DIB.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/DIBPixels.h"
#include "graphics/DIBPlatform.h"

// --- channel masks

static void MaskLayout(uint32_t Mask, uint8_t& Width, int8_t& Shift) {
  // __builtin_ctz has no defined result for zero, so an absent channel leaves here with width 0
  // and shift 0.
  if (Mask == 0) { Width = 0; Shift = 0; return; }
  // The set bits must be adjacent, as only the lowest bit and the number of bits are kept. For the
  // 5-5-5 masks, red 0x7C00 has Low 10 and Bits 5, so Shift is 7. Blue 0x001F gives 0 + 5 - 8 =
  // -3, a shift to the right that drops the three low bits.
  int Low = __builtin_ctz(Mask);
  int Bits = __builtin_popcount(Mask);
  Width = uint8_t(Bits);
  // An 8-bit value shifted by Shift lands with its top bits in the mask.
  Shift = int8_t(Low + Bits - 8);
}

TDIBMasks TDIBMasks::FromMasks(uint32_t R, uint32_t G, uint32_t B) {
  TDIBMasks M;
  const uint32_t In[3] = {R, G, B};
  for (int i = 0; i < 3; ++i) {
    M.Mask[i] = In[i];
    MaskLayout(In[i], M.Width[i], M.Shift[i]);
  }
  return M;
}

// --- shared image

int64_t DIBStride(int32_t Width, int32_t BitCount) {
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes. The product is taken in 64 bits so that a wide row cannot overflow.
  return ((int64_t(Width) * BitCount + 31) / 32) * 4;
}

TDIBSharedImage::~TDIBSharedImage() { FreeMemory(); }

// One image stands for "no pixels" in the whole process. Its FImageSize stays 0, which is what
// TDIB::Empty tests, and FStatic makes Release ignore it, so it may be handed out without counting
// references.
TDIBSharedImage* TDIBSharedImage::EmptyImage() {
  static TDIBSharedImage* Empty = [] {
    auto* I = new TDIBSharedImage();
    I->FStatic = true;
    return I;
  }();
  return Empty;
}

void TDIBSharedImage::Release() {
  if (FStatic) return;
  if (--FRefCount == 0) delete this;
}

// Runs from the destructor and before new memory is taken. Section memory goes back through
// FreeDIBSection, own memory through free, and a caller's memory is only forgotten.
void TDIBSharedImage::FreeMemory() {
  if (FPalette) { ReleaseSharedPalette(FPalette); FPalette = nullptr; }
  if (FSection) {
    FreeDIBSection(*this);
  } else if (FOwnsMemory) {
    std::free(FMemory);
  }
  FMemory = nullptr;
}

static void FillHeader(TDIBSharedImage& I) {
  BITMAPINFOHEADER& H = I.FHeader;
  H = BITMAPINFOHEADER();
  H.biWidth = I.FWidth;
  H.biHeight = -I.FHeight;
  H.biBitCount = uint16_t(I.FBitCount);
  H.biCompression = I.FBitCount == 16 ? BI_BITFIELDS : BI_RGB;
  H.biSizeImage = uint32_t(I.FImageSize);
  H.biClrUsed = I.FBitCount <= 8 ? uint32_t(I.FColorCount) : 0;
}

// The image is held by a unique_ptr while Allocate may raise. The caller releases it into
// SetImage, which takes over the initial reference count of 1.
std::unique_ptr<TDIBSharedImage> TDIBSharedImage::Make(int32_t Width, int32_t Height, int32_t BitCount,
                                                       bool MemoryOnly, const TDIBMasks& Masks,
                                                       const uint32_t* ColorTable) {
  auto Image = std::make_unique<TDIBSharedImage>();
  Image->Allocate(Width, Height, BitCount, MemoryOnly, Masks, ColorTable);
  return Image;
}

void TDIBSharedImage::Allocate(int32_t Width, int32_t Height, int32_t BitCount, bool MemoryOnly,
                               const TDIBMasks& Masks, const uint32_t* ColorTable) {
  FreeMemory();
  FWidth = Width;
  FHeight = Height;
  FBitCount = BitCount;
  FStride = DIBStride(Width, BitCount);
  FImageSize = FStride * Height;
  // 16 bits default to 5-5-5; 32 bits keep only byte-wide channel layouts.
  const bool ByteWide = Masks.Width[0] == 8 && Masks.Width[1] == 8 && Masks.Width[2] == 8;
  // Byte-wide masks, the TDIBMasks default, cannot fit a 16-bit pixel, so here they mean that no
  // layout was chosen.
  if (BitCount == 16) FMasks = ByteWide ? TDIBMasks::Rgb555() : Masks;
  else if (BitCount == 32 && ByteWide) FMasks = Masks;
  else FMasks = TDIBMasks();
  FColorCount = BitCount <= 8 ? (1 << BitCount) : 0;
  // Copies all 256 entries whatever the depth, so a table that is passed must be full size.
  // Without one the entries stay as they were, zero in a new image.
  if (ColorTable) std::memcpy(FColorTable, ColorTable, sizeof FColorTable);
  FMemoryOnly = MemoryOnly;
  FCompressed = false;
  FOwnsMemory = true;
  FPaletteChanged = true;
  // Needs size, depth, image size and colour count, so it follows their assignment.
  FillHeader(*this);
  if (MemoryOnly) {
    // Whole cache lines, so that row loops may run on full vectors.
    size_t Bytes = size_t((FImageSize + 63) / 64 * 64);
    // aligned_alloc wants a size that is a multiple of the alignment. A 5 x 3 bitmap of 32 bits
    // has 60 bytes and gets 64.
    FMemory = static_cast<uint8_t*>(std::aligned_alloc(64, Bytes));
    if (!FMemory) throw EOutOfMemory();
    std::memset(FMemory, 0, Bytes);
  } else {
    AllocateDIBSection(*this);
  }
}

// Copies the block into malloc memory, because FreeMemory releases with free while Data came from
// new[]. FImageSize is then the compressed byte count, not stride times height.
void TDIBSharedImage::AdoptCompressed(int32_t Width, int32_t Height, int32_t BitCount,
                                      uint32_t Compression, std::unique_ptr<uint8_t[]> Data,
                                      int64_t Size, const uint32_t* ColorTable, int32_t ColorCount) {
  FreeMemory();
  FWidth = Width;
  FHeight = Height;
  FBitCount = BitCount;
  FStride = DIBStride(Width, BitCount);
  FImageSize = Size;
  FColorCount = ColorCount;
  std::memcpy(FColorTable, ColorTable, sizeof FColorTable);
  FMemoryOnly = true;
  FCompressed = true;
  FOwnsMemory = true;
  FPaletteChanged = true;
  FMemory = static_cast<uint8_t*>(std::malloc(size_t(std::max<int64_t>(Size, 1))));
  if (!FMemory) throw EOutOfMemory();
  std::memcpy(FMemory, Data.get(), size_t(Size));
  // FillHeader writes an uncompressed, top-down header, so compression and height are corrected
  // after it.
  FillHeader(*this);
  FHeader.biCompression = Compression;
  FHeader.biHeight = Height;  // run-length data is stored bottom-up
}

// Must agree with what WriteInfo writes: 40 + 256 * 4 = 1064 bytes for a full 8-bit table, 40 + 12
// = 52 for 16 bits with masks.
int64_t TDIBSharedImage::InfoSize() const {
  int64_t Masks = FHeader.biCompression == BI_BITFIELDS ? 12 : 0;
  return 40 + Masks + (FBitCount <= 8 ? int64_t(FColorCount) * 4 : 0);
}

void TDIBSharedImage::WriteInfo(TStream* Stream) const {
  BITMAPINFOHEADER H = FHeader;
  H.biSizeImage = uint32_t(FImageSize);
  Stream->WriteBuffer(&H, sizeof H);
  if (H.biCompression == BI_BITFIELDS) Stream->WriteBuffer(FMasks.Mask, 12);
  if (FBitCount <= 8) Stream->WriteBuffer(FColorTable, int64_t(FColorCount) * 4);
}

// The image keeps ownership of the handle. A later call after a colour-table change releases it,
// so callers should not hold on to it.
HPALETTE TDIBSharedImage::Palette() {
  if (FBitCount > 8 || FColorCount == 0) return nullptr;
  if (FPalette && !FPaletteChanged) return FPalette;
  if (FPalette) ReleaseSharedPalette(FPalette);
  FPalette = AcquireSharedPalette(FColorTable);
  FPaletteChanged = false;
  return FPalette;
}

// --- construction

TDIB::TDIB() {
  // UpdateFields reads through FImage, so the image comes first. The other constructors delegate
  // here, which gives SetImage an old image to release and lets the destructor run if their
  // allocation raises.
  FImage = TDIBSharedImage::EmptyImage();
  UpdateFields();
  SetPixelMode(pmNormal);
}

TDIB::TDIB(int32_t Width, int32_t Height, int32_t BitCount, bool MemoryOnly) : TDIB() {
  SetImage(TDIBSharedImage::Make(std::max(1, Width), std::max(1, Height), BitCount, MemoryOnly, TDIBMasks(),
                                 nullptr).release());
}

TDIB::TDIB(TDIB* Source, bool CopyPixels)
    : TDIB(Source->FWidth, Source->FHeight, Source->FBitCount, Source->MemoryOnly()) {
  FPixelsPerInch = Source->FPixelsPerInch;
  if (FBitCount <= 8) SetColorTable(Source->ColorTable(), 256);
  if (CopyPixels) {
    TRect All(0, 0, FWidth, FHeight);
    // CopyTo takes its rectangle in the source's origin coordinates. With the source origin at
    // (10, 5) the whole bitmap starts at (-10, -5).
    All.Offset(-Source->FOriginX, -Source->FOriginY);
    Source->CopyTo(this, 0, 0, All);
  }
}

TDIB::~TDIB() {
  // Renderer and canvas refer to the image's memory and device context, so they go before the
  // reference to it.
  ReleaseRenderer();
  FCanvas.reset();
  FImage->Release();
}

std::unique_ptr<TDIB> TDIB::CreateOnMemory(void* Bits, int32_t Width, int32_t Height, int64_t Stride,
                                           int32_t BitCount) {
  auto DIB = std::make_unique<TDIB>();
  auto* Image = new TDIBSharedImage();
  Image->FWidth = std::max(1, Width);
  Image->FHeight = std::max(1, Height);
  Image->FBitCount = BitCount;
  Image->FStride = Stride;
  // A bottom-up buffer has a negative stride; the size must still be positive. The caller's memory
  // has to outlive every TDIB that shares this image.
  Image->FImageSize = std::abs(Stride) * Image->FHeight;
  Image->FMemory = static_cast<uint8_t*>(Bits);
  Image->FOwnsMemory = false;
  Image->FMemoryOnly = true;
  FillHeader(*Image);
  DIB->FOutsideMemory = true;
  DIB->SetImage(Image);
  return DIB;
}

// Takes over one reference to Image from the caller. Origin and clip are reset, so a caller that
// wants to keep them saves them first, as MakeUnique does.
void TDIB::SetImage(TDIBSharedImage* Image) {
  TDIBSharedImage* Old = FImage;
  FImage = Image;
  FOriginX = FOriginY = 0;
  UpdateFields();
  ResetClipRect();
  Old->Release();
  if (FCanvas) FCanvas->SetHandle(FImage->FDC);
  AttachRenderer();
}

void TDIB::UpdateFields() {
  FBitCount = FImage->FBitCount;
  // Gives 0 for 1 and 4 bits, so FPixels does not follow a horizontal origin there.
  FBytesPerPixel = FBitCount / 8;
  FStride = FImage->FStride;
  FWidth = FImage->FWidth;
  FHeight = FImage->FHeight;
  FMasks = FImage->FMasks;
  // Compressed data is no pixel grid: no primitive may touch it until it is expanded.
  FMemoryStart = FImage->FCompressed ? nullptr : FImage->FMemory;
  FPixels = FMemoryStart ? FMemoryStart + FOriginY * FStride + FOriginX * FBytesPerPixel : nullptr;
  // Same mode, but the callbacks are picked again for the new format.
  SetPixelMode(FPixelMode);
}

// --- format

void TDIB::SetFormat(int32_t Width, int32_t Height, int32_t BitCount) {
  if (Width < 1 || Height < 1) { Clear(); return; }
  // An unchanged format keeps the pixels as they are; otherwise the new image is zeroed and only
  // masks, colour table and memory choice carry over.
  if (Width == FWidth && Height == FHeight && BitCount == FBitCount && !FImage->FCompressed &&
      FImage->FMemory && !Empty())
    return;
  auto Image = TDIBSharedImage::Make(Width, Height, BitCount, FImage->FMemoryOnly, FMasks, FImage->FColorTable);
  FOutsideMemory = false;
  SetImage(Image.release());
  Changed(this);
}

void TDIB::Clear() {
  if (FImage == TDIBSharedImage::EmptyImage()) return;
  FOutsideMemory = false;
  SetImage(TDIBSharedImage::EmptyImage());
  Changed(this);
}

void TDIB::SetWidth(int Value) {
  if (Value <= 0) { Clear(); return; }
  // An empty bitmap has size and depth 0. SetWidth(10) therefore makes it 10 x 1 at 8 bits, and
  // SetHeight(20) then makes it 10 x 20.
  if (Empty()) { SetFormat(Value, std::max(1, FHeight), std::max(8, FBitCount)); return; }
  SetFormat(Value, FHeight, FBitCount);
}

void TDIB::SetHeight(int Value) {
  if (Value <= 0) { Clear(); return; }
  if (Empty()) { SetFormat(std::max(1, FWidth), Value, std::max(8, FBitCount)); return; }
  SetFormat(FWidth, Value, FBitCount);
}

void TDIB::SetColorTable(const uint32_t* Table, int32_t Count) {
  // Other bitmaps sharing the image keep their colours. Entries from Count upwards stay unchanged.
  MakeUnique(MemoryOnly());
  Count = std::clamp(Count, 0, 256);
  std::memcpy(FImage->FColorTable, Table, size_t(Count) * 4);
  FImage->FPaletteChanged = true;
}

// Pointers into the pixels taken before this call may be stale after it.
void TDIB::MakeUnique(bool MemoryOnlyChoice) {
  if (Empty()) return;
  if (!FImage->Shared() && !FImage->FCompressed && FImage->FMemoryOnly == MemoryOnlyChoice) return;
  auto Image = TDIBSharedImage::Make(FWidth, FHeight, FBitCount, MemoryOnlyChoice, FMasks, FImage->FColorTable);
  if (FImage->FCompressed)
    DecompressRLE(*FImage, *Image);
  else
    CopyImagePixels(*FImage, *Image);
  int32_t OX = FOriginX, OY = FOriginY;
  TRect Clip = FClipRect;
  FOutsideMemory = false;
  SetImage(Image.release());
  // SetImage has reset both origin and clip. MoveOrigin shifts the clip as well, so the saved clip
  // is put back last.
  MoveOrigin(OX, OY);
  FClipRect = Clip;
}

void TDIB::EnsureSection() {
  if (!Empty() && MemoryOnly()) MakeUnique(false);
}

void TDIB::EnsureMemoryOnly() {
  if (!Empty() && !MemoryOnly()) MakeUnique(true);
}

// --- geometry and clipping

uint8_t* TDIB::Bits() {
  Flush();
  return FPixels;
}

// X and Y are origin coordinates and must lie within the bitmap; they are not checked here.
uint32_t TDIB::GetPixel(int32_t X, int32_t Y) const {
  if (!FPixels) return 0;
  const uint8_t* P = ScanLine(Y);
  switch (FBitCount) {
    case 32:
    case 24: return FReadPixel(this, P + X * FBytesPerPixel);
    case 16: return DecodeMasked(FMasks, uint32_t(P[X * 2] | (P[X * 2 + 1] << 8)));
    default: break;
  }
  // Palette rows: the origin moves whole pixels of less than a byte, so index from the memory.
  const uint8_t* Row = FMemoryStart + (Y + FOriginY) * FStride;
  // With origin X 3, pixel 2 is the sixth pixel of the memory row, index 5. Table entries carry no
  // alpha, so it is added.
  return 0xFF000000u | FImage->FColorTable[PaletteIndex(Row, X + FOriginX, FBitCount)];
}

void TDIB::SetClipRect(const TRect& R, int32_t Notify) {
  FClipRect = R;
  if (Notify & 1) NotifyRendererClip();
}

bool TDIB::IntersectClipRect(const TRect& R, int32_t Notify) {
  FClipRect = FClipRect.Intersect(R);
  if (Notify & 1) NotifyRendererClip();
  return !FClipRect.IsEmpty();
}

void TDIB::ResetClipRect() {
  // With origin (10, 5), a 100 x 50 bitmap gets the clip (-10, -5, 90, 45).
  FClipRect = TRect(-FOriginX, -FOriginY, FWidth - FOriginX, FHeight - FOriginY);
}

bool TDIB::ClipToVisible(TRect& R) const {
  // R is overwritten even when the result is false.
  R = R.Intersect(FClipRect);
  return !R.IsEmpty();
}

bool TDIB::RectVisible(const TRect& R) const { return R.IntersectsWith(FClipRect); }

void TDIB::MoveOrigin(int32_t DX, int32_t DY, int32_t SyncRendererFlags) {
  FOriginX += DX;
  FOriginY += DY;
  if (FMemoryStart) FPixels = FMemoryStart + FOriginY * FStride + FOriginX * FBytesPerPixel;
  // The free mark of the scratch pool must not be shifted, or AcquireScratchDIB would no longer
  // recognise it. Otherwise moving by 10 turns a clip from 0 to 100 into -10 to 90, the same
  // pixels.
  if (FClipRect.Left != DIBClipFree) FClipRect.Offset(-DX, -DY);
  if ((SyncRendererFlags & 1) && FRenderer) SyncRenderer();
}

void TDIB::SetPixelMode(TPixelMode Mode) {
  FPixelMode = Mode;
  SelectPixelCallbacks(*this);
}

// --- scratch pool

namespace {
// Lives until FinalizeDIBs; never destroyed with the other statics, whose order at exit is
// not ours to choose (sections need the window system to free them).
std::vector<TDIB*>& Pool() {
  static auto* P = new std::vector<TDIB*>();
  return *P;
}
}  // namespace

TDIB* AcquireScratchDIB(int32_t Width, int32_t Height, bool MemoryOnly) {
  Width = std::max(1, Width);
  Height = std::max(1, Height);
  for (TDIB* D : Pool()) {
    if (D->ClipRect().Left != DIBClipFree) continue;
    if (MemoryOnly && !D->MemoryOnly()) continue;
    // Memory-only bitmaps were emptied on release and are allocated anew. Sections keep their
    // pixels and grow by axis: 200 x 50 asked for 100 x 80 becomes 200 x 80.
    if (D->Empty())
      D->SetFormat(Width, Height, 32);
    else if (D->Width() < Width || D->Height() < Height)
      D->SetFormat(std::max(Width, D->Width()), std::max(Height, D->Height()), 32);
    D->SetPixelMode(pmNormal);
    // A renderer kept from the last use learns the new clip and starts untransformed.
    D->SetClipRect(TRect(0, 0, Width, Height), 1);
    if (D->HasRenderer()) D->SyncRenderer();
    return D;
  }
  auto* D = new TDIB(Width, Height, 32, MemoryOnly);
  D->SetClipRect(TRect(0, 0, Width, Height));
  Pool().push_back(D);
  return D;
}

void ReleaseScratchDIB(TDIB* DIB) {
  if (!DIB) return;
  if (DIB->OriginX() || DIB->OriginY()) DIB->MoveOrigin(-DIB->OriginX(), -DIB->OriginY());
  if (DIB->MemoryOnly()) DIB->Clear();
  // Must come last, because Clear replaces the image and thereby resets the clip, which would wipe
  // the mark.
  DIB->SetClipRect(TRect(DIBClipFree, 0, 0, 0));
}

void FreeScratchPool() {
  // Deletes bitmaps still in use too, so every one must have been released before.
  for (TDIB* D : Pool()) delete D;
  Pool().clear();
}
