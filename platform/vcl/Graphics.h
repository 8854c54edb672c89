// Graphics base classes: colours, fonts, pens and brushes, canvases over device contexts,
// the abstract graphic with picture registration, the platform bitmap, the PNG codec and
// the graphics exceptions.
#pragma once

#include <vector>

#include "platform/system/WinSystem.h"
#include "platform/vcl/Classes.h"

// Between the class library's value types and the window system's records.
inline RECT ToRECT(const TRect& R) { return {R.Left, R.Top, R.Right, R.Bottom}; }
inline TRect ToTRect(const RECT& R) { return {R.left, R.top, R.right, R.bottom}; }
inline POINT ToPOINT(TPoint P) { return {P.X, P.Y}; }
inline TPoint ToTPoint(POINT P) { return {P.x, P.y}; }

// Platform colours: 0x00BBGGRR, or a system colour (0xFF0000nn), clNone or clDefault.
using TColor = int32_t;
enum : TColor {
  clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
  clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
  clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
  clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
  clNone = 0x1FFFFFFF, clDefault = 0x20000000,
};
inline constexpr TColor clSystemColor = TColor(0xFF000000);
inline constexpr TColor clScrollBar = clSystemColor | 0, clBackground = clSystemColor | 1,
  clActiveCaption = clSystemColor | 2, clInactiveCaption = clSystemColor | 3,
  clMenu = clSystemColor | 4, clWindow = clSystemColor | 5, clWindowFrame = clSystemColor | 6,
  clMenuText = clSystemColor | 7, clWindowText = clSystemColor | 8, clCaptionText = clSystemColor | 9,
  clActiveBorder = clSystemColor | 10, clInactiveBorder = clSystemColor | 11,
  clAppWorkSpace = clSystemColor | 12, clHighlight = clSystemColor | 13,
  clHighlightText = clSystemColor | 14, clBtnFace = clSystemColor | 15,
  clBtnShadow = clSystemColor | 16, clGrayText = clSystemColor | 17, clBtnText = clSystemColor | 18,
  clInactiveCaptionText = clSystemColor | 19, clBtnHighlight = clSystemColor | 20,
  cl3DDkShadow = clSystemColor | 21, cl3DLight = clSystemColor | 22, clInfoText = clSystemColor | 23,
  clInfoBk = clSystemColor | 24, clHotLight = clSystemColor | 26, clMenuHighlight = clSystemColor | 29,
  clMenuBar = clSystemColor | 30;

// A system colour becomes its current RGB value; clNone gives black, clDefault white.
TColor ColorToRGB(TColor Color);
// Names of colours for form resources ("clNone", "clBtnFace", ...).
const TIdentMap& ColorIdents();

class EInvalidGraphic : public Exception { using Exception::Exception; };
class EInvalidGraphicOperation : public Exception { using Exception::Exception; };
class EOutOfResources : public Exception { using Exception::Exception; };
inline constexpr const char* SInvalidImage = "Invalid image";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SUnknownClipboardFormat = "Unsupported clipboard format";

class TGraphicsObject : public TPersistent {
  VCL_CLASS(TGraphicsObject, TPersistent)
public:
  TNotifyEvent OnChange;

protected:
  virtual void Changed();
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
VCL_ENUM_INFO(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
VCL_ENUM_INFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

// A platform font description: Height in pixels (negative: character height), Size in
// points at PixelsPerInch; setting one sets the other.
class TFont : public TGraphicsObject {
  VCL_CLASS(TFont, TGraphicsObject)
public:
  TFont();
  void Assign(TPersistent* Source) override;
  const String& Name() const { return FName; }
  void SetName(const String& Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  int Size() const;
  void SetSize(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  uint8_t Charset() const { return FCharset; }
  void SetCharset(uint8_t Value);
  int PixelsPerInch = 96;
  bool Equals(const TFont& F) const;

private:
  String FName = "Tahoma";
  int FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontPitch FPitch = fpDefault;
  uint8_t FCharset = 1;
};

enum class TBrushStyle { bsSolid, bsClear };
class TBrush : public TGraphicsObject {
  VCL_CLASS(TBrush, TGraphicsObject)
public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

class TPen : public TGraphicsObject {
  VCL_CLASS(TPen, TGraphicsObject)
public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);

private:
  TColor FColor = clBlack;
  int FWidth = 1;
};

class TGraphic;

// Drawing on a device context. The canvas does not own a handle it was given; derived
// canvases create their own in CreateHandle.
class TCanvas : public TPersistent {
  VCL_CLASS(TCanvas, TPersistent)
public:
  TCanvas();
  ~TCanvas() override;
  HDC Handle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  TPen* Pen() const { return FPen.get(); }
  uint32_t CopyMode = SRCCOPY;

  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Rectangle(const TRect& R);
  uint32_t Pixel(int X, int Y);
  void SetPixel(int X, int Y, TColor Color);
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& Src);
  TRect ClipRect();
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }

  // Raised before and after anything draws on the canvas.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  virtual void Changing();
  virtual void Changed();

protected:
  virtual void CreateHandle() {}
  void RequiredState();
  HDC FHandle = nullptr;

private:
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TPoint FPenPos;
  int FLockCount = 0;
};

// Abstract picture: drawn on canvases, assigned, stored in streams, form resources and
// the clipboard.
class TGraphic : public TPersistent {
  VCL_CLASS(TGraphic, TPersistent)
public:
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual void SetSize(int AWidth, int AHeight);
  virtual HPALETTE Palette() { return nullptr; }
  virtual void SetPalette(HPALETTE) {}
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);

  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName);
  // The data block belongs to the caller on loading and to the clipboard after saving.
  virtual void LoadFromClipboardFormat(uint32_t Format, HANDLE Data, HPALETTE Palette);
  virtual void SaveToClipboardFormat(uint32_t& Format, HANDLE& Data, HPALETTE& Palette);
  // Stores the graphic in form resources as the binary property "Data".
  void DefineProperties(TFiler* Filer) override;

  TNotifyEvent OnChange;

  friend class TCanvas;

protected:
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual void Changed(TObject* Sender);
  virtual void ReadData(TStream* Stream);
  virtual void WriteData(TStream* Stream);

private:
  bool FModified = false;
  bool FTransparent = false;
};

using TGraphicClass = TClass;

// Graphic classes by file extension and clipboard format. Classes are registered with
// RegisterGraphicClass<T>() so that pictures can create them.
class TPicture : public TPersistent {
  VCL_CLASS(TPicture, TPersistent)
public:
  TPicture();
  ~TPicture() override;
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(TGraphic* Value); // copies Value into a new graphic of its class
  void Assign(TPersistent* Source) override;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  void LoadFromClipboardFormat(uint32_t Format, HANDLE Data, HPALETTE Palette);
  static bool SupportsClipboardFormat(uint32_t Format);
  // Extension without the dot, case-insensitive.
  static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass);
  static void RegisterClipboardFormat(uint32_t Format, TGraphicClass GraphicClass);
  static void UnregisterGraphicClass(TGraphicClass GraphicClass);
  static TGraphicClass FileFormatClass(const String& Extension);
  static TGraphicClass ClipboardFormatClass(uint32_t Format);
  TNotifyEvent OnChange;

  void AssignTo(TPersistent* Dest) override;

private:
  void GraphicChanged(TObject* Sender);
  std::unique_ptr<TGraphic> FGraphic;
};

template <class T>
void RegisterGraphicClass() {
  const_cast<TClassInfo*>(T::StaticClass())->CreateInstance = []() -> TObject* { return new T(); };
}
TGraphic* CreateGraphic(TGraphicClass GraphicClass); // nullptr when the class cannot be created

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// The platform bitmap: a top-down bitmap section with its own memory device context and
// canvas; 1, 4 and 8 bits carry a colour table.
class TBitmap : public TGraphic {
  VCL_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  TBitmap(int AWidth, int AHeight, TPixelFormat Format = pf32bit);
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int Value) override { SetSize(Value, FHeight); }
  void SetHeight(int Value) override { SetSize(FWidth, Value); }
  void SetSize(int AWidth, int AHeight) override;
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  int BitCount() const;
  // 0x00RRGGBB entries (as the file's colour table stores them) for 8 bits or fewer.
  const std::vector<uint32_t>& ColorTable() const { return FColorTable; }
  void SetColorTable(const std::vector<uint32_t>& Table);
  // Red, green and blue masks for 16 and 32 bits (5-5-5 for 16 bits).
  void ChannelMasks(uint32_t& R, uint32_t& G, uint32_t& B) const;
  HBITMAP Handle();
  HPALETTE Palette() override;
  TCanvas* Canvas();
  // First byte of a row; rows are top-down and 4-byte aligned.
  void* ScanLine(int Row);
  int RowBytes() const;

  void LoadFromStream(TStream* Stream) override;   // BMP file
  void SaveToStream(TStream* Stream) override;     // BMP file
  void LoadFromClipboardFormat(uint32_t Format, HANDLE Data, HPALETTE Palette) override;
  void SaveToClipboardFormat(uint32_t& Format, HANDLE& Data, HPALETTE& Palette) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  void Allocate(int AWidth, int AHeight, TPixelFormat Format);
  void FreeImage();
  void ReadDIB(TStream* Stream);
  void WriteDIB(TStream* Stream);
  int FWidth = 0;
  int FHeight = 0;
  TPixelFormat FPixelFormat = pf24bit;
  std::vector<uint32_t> FColorTable;
  HBITMAP FHandle = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  void* FBits = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
  HPALETTE FPalette = nullptr;
};

// PNG codec (libpng). Pixels are 32-bit words 0xAARRGGBB (memory order blue, green, red,
// alpha), not premultiplied, rows top-down without padding.
struct TPngPixels {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  int PixelsPerMetre = 0; // 0 when the file gives no physical resolution
};
struct TPngWriteOptions {
  bool Alpha = false;         // false: 8-bit RGB, the alpha byte dropped
  int PixelsPerMetre = 0;     // written as the physical resolution chunk when above 0
  int CompressionLevel = -1;  // 0..9; -1 the library's default
};
// Any colour type and bit depth is converted to 32 bits; a stream that is no PNG raises
// EInvalidGraphic.
TPngPixels ReadPng(TStream* Stream);
void WritePng(TStream* Stream, const TPngPixels& Image, const TPngWriteOptions& Options);

// A PNG picture held as 32-bit pixels; registered for the extension "png".
class TPngImage : public TGraphic {
  VCL_CLASS(TPngImage, TGraphic)
public:
  TPngImage() = default;
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FImage.Width == 0 || FImage.Height == 0; }
  int Width() const override { return FImage.Width; }
  int Height() const override { return FImage.Height; }
  void SetWidth(int Value) override { SetSize(Value, FImage.Height); }
  void SetHeight(int Value) override { SetSize(FImage.Width, Value); }
  void SetSize(int AWidth, int AHeight) override;
  TPngPixels& Image() { return FImage; }
  TPngWriteOptions WriteOptions;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;

  void AssignTo(TPersistent* Dest) override;

protected:
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  TPngPixels FImage;
};
