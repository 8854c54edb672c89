// Bitmap files and streams: the BMP reader and writer (also the stored "DIB" property and the
// clipboard's CF_DIB block), TGA input, PNG through the class library's codec.
//
// Readers build a new image completely before it replaces the old one, so a bad file leaves
// the bitmap as it was. Every size is checked against what the stream still holds before
// anything is allocated.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/DIBPixels.h"
#include "graphics/GlobalMemoryStream.h"

namespace {

constexpr const char* SInvalidDIB = "DIB is invalid";
// Limits that keep hostile headers from asking for absurd memory: 2^15 pixels a side and
// 256 MiB of pixels are far beyond any bitmap this system draws; compressed data expands to
// at most 2^26 pixels.
constexpr int32_t MaxSide = 1 << 15;
constexpr int64_t MaxImageBytes = int64_t(1) << 28;
constexpr int64_t MaxCompressedPixels = int64_t(1) << 26;

[[noreturn]] void Invalid() { throw EInvalidGraphic(SInvalidDIB); }

void ReadExact(TStream* Stream, void* Buffer, int64_t Count) {
  if (Count > 0 && Stream->Read(Buffer, Count) != Count) Invalid();
}

int64_t Remaining(TStream* Stream) { return std::max<int64_t>(0, Stream->Size() - Stream->Position()); }

}  // namespace

// --- copies between images and run-length expansion

void CopyImagePixels(const TDIBSharedImage& From, TDIBSharedImage& To) {
  const int64_t RowBytes = std::min(std::abs(From.FStride), std::abs(To.FStride));
  const int32_t Rows = std::min(From.FHeight, To.FHeight);
  for (int32_t Y = 0; Y < Rows; ++Y)
    std::memcpy(To.FMemory + Y * To.FStride, From.FMemory + Y * From.FStride, size_t(RowBytes));
}

// Walks run-length 4 or 8 data. With To, the pixels are written; without, the data is only
// checked. False when a run, a delta or an absolute block runs off the image or the data.
static bool WalkRLE(const TDIBSharedImage& From, TDIBSharedImage* To, int32_t W, int32_t H) {
  const uint8_t* P = From.FMemory;
  const uint8_t* End = P + From.FImageSize;
  const bool Four = From.FHeader.biCompression == BI_RLE4;
  int32_t X = 0, Y = 0;  // Y counts stored rows, from the bottom of the picture
  auto Put = [&](int Index) {
    if (To) SetPaletteIndex(To->FMemory + (H - 1 - Y) * To->FStride, X, To->FBitCount, Index);
    ++X;
  };
  while (End - P >= 2) {
    const uint8_t Count = P[0], Value = P[1];
    P += 2;
    if (Count > 0) {
      if (Y >= H || X + Count > W) return false;
      for (int i = 0; i < Count; ++i) Put(Four ? ((i & 1) ? Value & 15 : Value >> 4) : Value);
      continue;
    }
    if (Value == 0) { X = 0; ++Y; continue; }  // end of line
    if (Value == 1) return true;                // end of bitmap
    if (Value == 2) {                           // delta
      if (End - P < 2) return false;
      X += P[0];
      Y += P[1];
      P += 2;
      if (X > W || Y > H) return false;
      continue;
    }
    // An absolute block of Value pixels, padded to a 16-bit boundary.
    const int64_t Bytes = Four ? (Value + 1) / 2 : Value;
    if (End - P < Bytes || Y >= H || X + Value > W) return false;
    for (int i = 0; i < Value; ++i) Put(Four ? ((i & 1) ? P[i / 2] & 15 : P[i / 2] >> 4) : P[i]);
    P += std::min<int64_t>(Bytes + (Bytes & 1), End - P);
  }
  return true;
}

void DecompressRLE(const TDIBSharedImage& From, TDIBSharedImage& To) {
  WalkRLE(From, &To, To.FWidth, To.FHeight);
}

// --- the stored form: header, colour table, pixels

void TDIB::ReadData(TStream* Stream) {
  TDIBSharedImage* Image = nullptr;
  ReadDataInto(Stream, Image);
  FOutsideMemory = false;
  SetImage(Image);
  Changed(this);
}

void TDIB::ReadDataInto(TStream* Stream, TDIBSharedImage*& Result, int64_t PixelStart) {
  uint32_t HeaderSize = 0;
  ReadExact(Stream, &HeaderSize, 4);
  BITMAPINFOHEADER H;
  if (HeaderSize == 12) {
    BITMAPCOREHEADER C;
    ReadExact(Stream, reinterpret_cast<uint8_t*>(&C) + 4, 8);
    H.biWidth = C.bcWidth;
    H.biHeight = int16_t(C.bcHeight);
    H.biBitCount = C.bcBitCount;
  } else if (HeaderSize == 40) {
    ReadExact(Stream, reinterpret_cast<uint8_t*>(&H) + 4, 36);
  } else {
    Invalid();
  }
  const int32_t Bits = H.biBitCount;
  const uint32_t Compression = H.biCompression;
  if (H.biWidth < 1 || H.biWidth > MaxSide || H.biHeight == 0 || H.biHeight < -MaxSide || H.biHeight > MaxSide)
    Invalid();
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) Invalid();
  const bool RLE = Compression == BI_RLE8 || Compression == BI_RLE4;
  if (Compression > BI_BITFIELDS || (Compression == BI_RLE8 && Bits != 8) ||
      (Compression == BI_RLE4 && Bits != 4) || (Compression == BI_BITFIELDS && Bits != 16 && Bits != 32) ||
      (RLE && H.biHeight < 0))
    Invalid();
  const int32_t Width = H.biWidth, Height = std::abs(H.biHeight);

  TDIBMasks Masks = Bits == 16 ? TDIBMasks::Rgb555() : TDIBMasks();
  if (Compression == BI_BITFIELDS) {
    uint32_t M[3];
    ReadExact(Stream, M, 12);
    Masks = TDIBMasks::FromMasks(M[0], M[1], M[2]);
  }
  uint32_t Count = H.biClrUsed ? H.biClrUsed : (Bits <= 8 ? 1u << Bits : 0u);
  if (Count > 256) Invalid();
  uint32_t Table[256] = {};
  const int Entry = HeaderSize == 12 ? 3 : 4;
  for (uint32_t i = 0; i < Count; ++i) {
    uint8_t E[4] = {};
    ReadExact(Stream, E, Entry);
    Table[i] = uint32_t(E[0]) | (uint32_t(E[1]) << 8) | (uint32_t(E[2]) << 16);
  }

  // A file's pixels may sit beyond the colour table: its offset is honoured when it points
  // further on, inside the stream.
  if (PixelStart > Stream->Position() && PixelStart <= Stream->Size()) Stream->SetPosition(PixelStart);
  auto Image = std::make_unique<TDIBSharedImage>();
  const int64_t Stride = DIBStride(Width, Bits);
  if (RLE) {
    const int64_t Size = H.biSizeImage;
    if (Size < 2 || Size > Remaining(Stream) || int64_t(Width) * Height > MaxCompressedPixels) Invalid();
    auto Data = std::make_unique<uint8_t[]>(size_t(Size));
    ReadExact(Stream, Data.get(), Size);
    Image->AdoptCompressed(Width, Height, Bits, Compression, std::move(Data), Size, Table,
                           Bits <= 8 ? 1 << Bits : 0);
    if (!WalkRLE(*Image, nullptr, Width, Height)) Invalid();
    Result = Image.release();
    return;
  }
  if (Stride * Height > MaxImageBytes || Stride * Height > Remaining(Stream)) Invalid();
  Image->Allocate(Width, Height, Bits, FImage->FMemoryOnly, Masks, Table);
  Image->FColorCount = Bits <= 8 ? 1 << Bits : 0;
  Image->FHeader.biClrUsed = uint32_t(Image->FColorCount);
  if (Bits == 32 && Compression == BI_BITFIELDS) Image->FHeader.biCompression = BI_BITFIELDS;
  if (H.biHeight < 0) {
    ReadExact(Stream, Image->FMemory, Stride * Height);
  } else {
    // Stored bottom-up: the first stored row is the last row of the picture.
    for (int32_t Y = Height - 1; Y >= 0; --Y) ReadExact(Stream, Image->FMemory + Y * Stride, Stride);
  }
  Result = Image.release();
}

void TDIB::WriteData(TStream* Stream) {
  if (Empty()) return;
  Flush();
  FImage->WriteInfo(Stream);
  if (FImage->FCompressed || FImage->FStride > 0) {
    Stream->WriteBuffer(FImage->FMemory, FImage->FImageSize);
    return;
  }
  // Outside memory running bottom-up: written top row first, as the header says.
  for (int32_t Y = 0; Y < FHeight; ++Y) Stream->WriteBuffer(FMemoryStart + Y * FStride, -FStride);
}

void TDIB::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty("DIB", TStreamProc(this, &TDIB::ReadData), TStreamProc(this, &TDIB::WriteData),
                              !Empty());
}

// --- BMP files

void TDIB::LoadFromStream(TStream* Stream) {
  uint8_t File[14];
  int64_t Got = Stream->Read(File, 14);
  if (Got == 0) return;
  if (Got < 14 || File[0] != 'B' || File[1] != 'M') Invalid();
  const int64_t Start = Stream->Position() - 14;
  uint32_t Offset;
  std::memcpy(&Offset, File + 10, 4);
  TDIBSharedImage* Image = nullptr;
  ReadDataInto(Stream, Image, Start + Offset);
  FOutsideMemory = false;
  SetImage(Image);
  Changed(this);
}

void TDIB::SaveToStream(TStream* Stream) {
  if (Empty()) return;
  const int64_t Info = FImage->InfoSize();
  uint8_t File[14] = {'B', 'M'};
  const uint32_t Size = uint32_t(14 + Info + FImage->FImageSize), Offset = uint32_t(14 + Info);
  std::memcpy(File + 2, &Size, 4);
  std::memcpy(File + 10, &Offset, 4);
  Stream->WriteBuffer(File, 14);
  WriteData(Stream);
}

// --- files by extension

static String UpperExtension(const String& FileName) {
  size_t Dot = FileName.find_last_of('.');
  size_t Slash = FileName.find_last_of('/');
  if (Dot == String::npos || (Slash != String::npos && Dot < Slash)) return "";
  return UpperCase(FileName.substr(Dot));
}

void TDIB::LoadFromFile(const String& FileName) {
  const String Ext = UpperExtension(FileName);
  if (Ext == ".BMP" || Ext == ".PNG" || Ext == ".TGA") {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
    if (Ext == ".BMP") LoadFromStream(&Stream);
    else if (Ext == ".PNG") LoadPNGFromStream(&Stream);
    else LoadTGAFromStream(&Stream);
    return;
  }
  // Extensions registered for this class itself (".dib") are bitmap files too; handing them
  // to the picture would come straight back here.
  TGraphicClass Class = TPicture::FileFormatClass(Ext.empty() ? Ext : Ext.substr(1));
  if (Class && Class->InheritsFrom(TDIB::StaticClass())) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
    LoadFromStream(&Stream);
    return;
  }
  TPicture Picture;
  Picture.LoadFromFile(FileName);
  Assign(Picture.Graphic());
}

void TDIB::SaveToFile(const String& FileName) {
  TFileStream Stream(FileName, fmCreate);
  if (UpperExtension(FileName) == ".PNG")
    SavePNGToStream(&Stream);
  else
    SaveToStream(&Stream);
}

// --- PNG

void TDIB::LoadPNGFromStream(TStream* Stream) {
  TPngPixels Png = ReadPng(Stream);
  if (Png.Width < 1 || Png.Height < 1 || Png.Width > MaxSide || Png.Height > MaxSide) Invalid();
  auto Image = TDIBSharedImage::Make(Png.Width, Png.Height, 32, FImage->FMemoryOnly, TDIBMasks(), nullptr);
  for (int32_t Y = 0; Y < Png.Height; ++Y)
    std::memcpy(Image->FMemory + Y * Image->FStride, Png.Pixels.data() + size_t(Y) * Png.Width,
                size_t(Png.Width) * 4);
  FOutsideMemory = false;
  SetImage(Image.release());
  Changed(this);
}

void TDIB::SavePNGToStream(TStream* Stream, int32_t Flags) {
  if (Empty()) return;
  if (FImage->FCompressed) MakeUnique(true);
  TPngPixels Png;
  Png.Width = FWidth;
  Png.Height = FHeight;
  Png.Pixels.resize(size_t(FWidth) * FHeight);
  for (int32_t Y = 0; Y < FHeight; ++Y)
    for (int32_t X = 0; X < FWidth; ++X) Png.Pixels[size_t(Y) * FWidth + X] = GetPixel(X - FOriginX, Y - FOriginY);
  TPngWriteOptions Options;
  Options.Alpha = false;
  Options.PixelsPerMetre = int(std::nearbyint(std::max(96, FPixelsPerInch) * 39.37007874015748));
  if (Flags & 1) Options.CompressionLevel = 0;
  WritePng(Stream, Png, Options);
}

// --- TGA

void TDIB::LoadTGAFromStream(TStream* Stream) {
  uint8_t H[18];
  ReadExact(Stream, H, 18);
  const int32_t Type = H[2], Width = H[12] | (H[13] << 8), Height = H[14] | (H[15] << 8), Bits = H[16];
  if (Width < 1 || Height < 1 || (Bits != 15 && Bits != 16 && Bits != 24 && Bits != 32)) Invalid();
  const int32_t Format = Bits == 15 ? 16 : Bits, Bpp = Format / 8;
  if (DIBStride(Width, Format) * Height > MaxImageBytes) Invalid();
  // The identification field and a colour map come before the pixels.
  const int32_t MapBytes = H[1] ? (H[5] | (H[6] << 8)) * ((H[7] + 7) / 8) : 0;
  if (Type == 2 && H[0] + MapBytes + int64_t(Width) * Bpp * Height > Remaining(Stream)) Invalid();
  auto Image = TDIBSharedImage::Make(Width, Height, Format, FImage->FMemoryOnly, TDIBMasks(), nullptr);
  if (Type == 2) {
    std::vector<uint8_t> Skip(size_t(H[0] + MapBytes));
    ReadExact(Stream, Skip.data(), int64_t(Skip.size()));
    const bool TopDown = (H[17] & 0x20) != 0;
    for (int32_t Row = 0; Row < Height; ++Row) {
      const int32_t Y = TopDown ? Row : Height - 1 - Row;
      ReadExact(Stream, Image->FMemory + Y * Image->FStride, int64_t(Width) * Bpp);
    }
  }
  FOutsideMemory = false;
  SetImage(Image.release());
  Changed(this);
}

// --- clipboard

void TDIB::LoadFromClipboardFormat(uint32_t Format, HANDLE Data, HPALETTE) {
  if (Format != CF_DIB || !Data) throw EInvalidGraphic(SUnknownClipboardFormat);
  TGlobalMemoryStream Stream(Data);
  ReadData(&Stream);
}

void TDIB::SaveToClipboardFormat(uint32_t& Format, HANDLE& Data, HPALETTE& Palette) {
  Format = CF_DIB;
  Palette = nullptr;
  Data = nullptr;
  TMemoryStream Stream;
  WriteData(&Stream);
  HGLOBAL Block = GlobalAlloc(GHND, SIZE_T(std::max<int64_t>(Stream.Size(), 1)));
  if (!Block) throw EOutOfMemory();
  void* P = GlobalLock(Block);
  if (!P) {
    GlobalFree(Block);
    throw EOutOfMemory();
  }
  std::memcpy(P, Stream.Memory(), size_t(Stream.Size()));
  GlobalUnlock(Block);
  Data = Block;
}
