// The PNG codec over libpng: any PNG read as 32-bit BGRA words, written as RGB or RGBA.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/vcl/Graphics.h"

namespace {

// One instance serves as both the io pointer and the error pointer of libpng, so the callbacks
// reach the stream and the message outlives the jump out of a failed call. The stream is borrowed
// and is not freed here.
struct TPngIo {
  TStream* Stream;
  String Error;
};

void ReadCallback(png_structp Png, png_bytep Data, png_size_t Length) {
  auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  // libpng's read callback has no way to answer a short count, so a short read has to become an
  // error; png_error does not return.
  if (Io->Stream->Read(Data, int64_t(Length)) != int64_t(Length)) png_error(Png, "unexpected end of data");
}

void WriteCallback(png_structp Png, png_bytep Data, png_size_t Length) {
  auto* Io = static_cast<TPngIo*>(png_get_io_ptr(Png));
  if (Io->Stream->Write(Data, int64_t(Length)) != int64_t(Length)) png_error(Png, "stream write error");
}

void FlushCallback(png_structp) {}

// libpng requires that an error handler never returns. The text is copied into Io first, then
// control jumps back into Guarded.
void ErrorCallback(png_structp Png, png_const_charp Message) {
  auto* Io = static_cast<TPngIo*>(png_get_error_ptr(Png));
  Io->Error = Message;
  png_longjmp(Png, 1);
}

// An empty handler keeps libpng from printing warnings to stderr, which is its default.
void WarningCallback(png_structp, png_const_charp) {}

// Runs the libpng calls of Body; a libpng error comes back as false with Io.Error set.
template <class F>
bool Guarded(png_structp Png, F&& Body) {
  // The first pass through setjmp answers 0 and Body runs; an error inside it lands here again
  // with 1. The jump skips destructors, so the callers declare their vectors outside Body.
  if (setjmp(png_jmpbuf(Png))) return false;
  Body();
  return true;
}

} // namespace

TPngPixels ReadPng(TStream* Stream) {
  uint8_t Signature[8];
  if (Stream->Read(Signature, 8) != 8 || png_sig_cmp(Signature, 0, 8) != 0) throw EInvalidGraphic("Not a PNG image");
  TPngIo Io{Stream, {}};
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &Io, ErrorCallback, WarningCallback);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  // Covers a failure of either create call; the destroy function accepts a null Png.
  if (!Info) {
    png_destroy_read_struct(&Png, nullptr, nullptr);
    throw EOutOfMemory();
  }
  TPngPixels Image;
  std::vector<png_bytep> Rows;
  bool Ok = Guarded(Png, [&] {
    png_set_read_fn(Png, &Io, ReadCallback);
    // The signature check above has already consumed 8 bytes, so libpng must start at the first
    // chunk instead of looking for a signature again.
    png_set_sig_bytes(Png, 8);
    // A width or height above 65536 fails in png_read_info, before any pixel memory is reserved.
    png_set_user_limits(Png, 1 << 16, 1 << 16);
    png_read_info(Png, Info);
    // These settings bring every colour type to four 8-bit channels: palettes and low-depth grays
    // are expanded, transparency becomes alpha, and images without alpha get 0xFF. An opaque gray
    // of 0x80 arrives as the bytes 80 80 80 FF.
    png_set_expand(Png);
    png_set_strip_16(Png);
    png_set_gray_to_rgb(Png);
    png_set_filler(Png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(Png);
    png_set_interlace_handling(Png);
    // Must follow all the transformations above, because it fixes the row layout that
    // png_read_image will write.
    png_read_update_info(Png, Info);
    Image.Width = int(png_get_image_width(Png, Info));
    Image.Height = int(png_get_image_height(Png, Info));
    png_uint_32 XRes = 0, YRes = 0;
    int Unit = 0;
    // Only a density per metre is taken, and only the horizontal one; 96 dots per inch is about
    // 3780. Otherwise the field keeps its initial value.
    if (png_get_pHYs(Png, Info, &XRes, &YRes, &Unit) && Unit == PNG_RESOLUTION_METER) Image.PixelsPerMetre = int(XRes);
    // Rows are packed without padding: at a width of 100, row 2 starts at word 200, which is byte
    // 800.
    Image.Pixels.assign(size_t(Image.Width) * size_t(Image.Height), 0);
    Rows.resize(size_t(Image.Height));
    for (int Y = 0; Y < Image.Height; ++Y)
      Rows[size_t(Y)] = reinterpret_cast<png_bytep>(Image.Pixels.data() + size_t(Y) * size_t(Image.Width));
    png_read_image(Png, Rows.data());
    png_read_end(Png, nullptr);
  });
  // Runs on success and failure alike, so the throw below leaks no libpng structures.
  png_destroy_read_struct(&Png, &Info, nullptr);
  if (!Ok) throw EInvalidGraphic("PNG image is not valid: " + Io.Error);
  return Image;
}

void WritePng(TStream* Stream, const TPngPixels& Image, const TPngWriteOptions& Options) {
  // The buffer may be larger than the picture but not smaller, since the row pointers built below
  // span Width * Height words.
  if (Image.Width <= 0 || Image.Height <= 0 || Image.Pixels.size() < size_t(Image.Width) * size_t(Image.Height))
    throw EInvalidGraphicOperation("Cannot write an empty PNG image");
  TPngIo Io{Stream, {}};
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Io, ErrorCallback, WarningCallback);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  if (!Info) {
    png_destroy_write_struct(&Png, nullptr);
    throw EOutOfMemory();
  }
  // libpng wants non-const row pointers, but it copies each row into its own buffer before
  // transforming it, so Image stays unchanged.
  std::vector<png_bytep> Rows(size_t(Image.Height));
  for (int Y = 0; Y < Image.Height; ++Y)
    Rows[size_t(Y)] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(Image.Pixels.data()) + size_t(Y) * size_t(Image.Width));
  bool Ok = Guarded(Png, [&] {
    png_set_write_fn(Png, &Io, WriteCallback, FlushCallback);
    // A negative level leaves the compression library's default in force.
    if (Options.CompressionLevel >= 0) png_set_compression_level(Png, Options.CompressionLevel);
    png_set_IHDR(Png, Info, png_uint_32(Image.Width), png_uint_32(Image.Height), 8,
                 Options.Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (Options.PixelsPerMetre > 0)
      png_set_pHYs(Png, Info, png_uint_32(Options.PixelsPerMetre), png_uint_32(Options.PixelsPerMetre), PNG_RESOLUTION_METER);
    // The header has to go out before png_set_filler, which checks a colour type that the write
    // struct learns only when the header is written.
    png_write_info(Png, Info);
    png_set_bgr(Png);
    // Pixels are 4 bytes each; without alpha the fourth byte is dropped.
    if (!Options.Alpha) png_set_filler(Png, 0, PNG_FILLER_AFTER);
    png_write_image(Png, Rows.data());
    png_write_end(Png, Info);
  });
  png_destroy_write_struct(&Png, &Info);
  if (!Ok) throw EInvalidGraphicOperation("PNG image cannot be written: " + Io.Error);
}

// --- TPngImage -------------------------------------------------------------------------------

void TPngImage::SetSize(int AWidth, int AHeight) {
  // Negative sizes count as 0, so (-5, 10) gives a 0 by 10 image with no pixels.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FImage.Width && AHeight == FImage.Height) return;
  FImage.Width = AWidth;
  FImage.Height = AHeight;
  // A real size change discards the old picture; every pixel becomes 0, transparent black. With an
  // unchanged size the early return above keeps the pixels.
  FImage.Pixels.assign(size_t(AWidth) * size_t(AHeight), 0);
  Changed(this);
}

void TPngImage::LoadFromStream(TStream* Stream) {
  // FImage is replaced only after ReadPng has returned, so a failed load keeps the old picture and
  // reports no change.
  FImage = ReadPng(Stream);
  Changed(this);
}

void TPngImage::SaveToStream(TStream* Stream) { WritePng(Stream, FImage, WriteOptions); }

void TPngImage::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TPngImage*>(Source)) {
    FImage = P->FImage;
    WriteOptions = P->WriteOptions;
    Changed(this);
    return;
  }
  if (auto* B = dynamic_cast<TBitmap*>(Source)) {
    // Through a 32-bit copy so that every bit count arrives the same way.
    TBitmap Copy;
    Copy.Assign(B);
    // Converting the copy leaves the format of the source bitmap alone. Rows are then copied one
    // at a time because ScanLine gives an address per row.
    Copy.SetPixelFormat(pf32bit);
    FImage.Width = Copy.Width();
    FImage.Height = Copy.Height();
    FImage.Pixels.resize(size_t(FImage.Width) * size_t(FImage.Height));
    for (int Y = 0; Y < FImage.Height; ++Y)
      std::memcpy(FImage.Pixels.data() + size_t(Y) * size_t(FImage.Width), Copy.ScanLine(Y), size_t(FImage.Width) * 4);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::AssignTo(TPersistent* Dest) {
  if (auto* B = dynamic_cast<TBitmap*>(Dest)) {
    // Format and size must both be set before ScanLine is used, since each copied row is Width * 4
    // bytes long.
    B->SetPixelFormat(pf32bit);
    B->SetSize(FImage.Width, FImage.Height);
    for (int Y = 0; Y < FImage.Height; ++Y)
      std::memcpy(B->ScanLine(Y), FImage.Pixels.data() + size_t(Y) * size_t(FImage.Width), size_t(FImage.Width) * 4);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  // The bitmap is rebuilt on every call; the canvas does the scaling to Rect.
  TBitmap B;
  B.Assign(this);
  ACanvas->StretchDraw(Rect, &B);
}
