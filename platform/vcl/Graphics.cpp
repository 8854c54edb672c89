/*
 * Implements the drawing base classes: colour conversion, change-notifying fonts, brushes and
 * pens, the canvas over a device context, and the picture that holds one graphic. Property setters
 * store a value and then raise OnChange through Changed, while most canvas operations first make
 * sure of a handle and then bracket the GDI call with Changing and Changed. A canvas draws a
 * graphic by handing itself to the graphic's own Draw. Pictures find a graphic class in two
 * process-wide tables, keyed by file extension and clipboard format, create an instance through
 * CreateGraphic, fill it and only then let it replace the current one.
 */
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <map>

// --- colours ---------------------------------------------------------------------------------

TColor ColorToRGB(TColor Color) {
  // The two special values must be tested before the mask at the end: clNone (0x1FFFFFFF) would
  // otherwise come out as white and clDefault (0x20000000) as black, the reverse of what is
  // answered here.
  if (Color == clNone) return clBlack;
  if (Color == clDefault) return clWhite;
  // The low byte is the system colour index: clBtnFace is 0xFF00000F, so this asks GetSysColor for
  // index 15. The answer follows the user's current colours, so a result kept for later can go
  // stale.
  if ((Color & clSystemColor) == clSystemColor) return TColor(GetSysColor(int(Color & 0xFF)) & 0xFFFFFF);
  return Color & 0xFFFFFF;
}

const TIdentMap& ColorIdents() {
  // Built on the first call and shared from then on; the published Color property of TFont uses it
  // too.
  static const TIdentMap Map{{
      {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
      {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
      {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
      {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
      {clNone, "clNone"}, {clDefault, "clDefault"}, {clScrollBar, "clScrollBar"},
      {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
      {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
      {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
      {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
      {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
      {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
      {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
      {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
      {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
      {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"}, {clMenuHighlight, "clMenuHighlight"},
      {clMenuBar, "clMenuBar"},
  }};
  return Map;
}

// --- graphics objects ------------------------------------------------------------------------

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

TFont::TFont() = default;

void TFont::Assign(TPersistent* Source) {
  auto* F = dynamic_cast<TFont*>(Source);
  if (!F) return TPersistent::Assign(Source);
  // An equal font raises no OnChange. The source's own OnChange handler is not copied, so
  // listeners stay with their font.
  if (Equals(*F)) return;
  FName = F->FName;
  FHeight = F->FHeight;
  FStyle = F->FStyle;
  FColor = F->FColor;
  FPitch = F->FPitch;
  FCharset = F->FCharset;
  // Copied along with the height because Size is worked out from both; the same height at another
  // resolution would be a different point size.
  PixelsPerInch = F->PixelsPerInch;
  Changed();
}

bool TFont::Equals(const TFont& F) const {
  return FName == F.FName && FHeight == F.FHeight && FStyle == F.FStyle && FColor == F.FColor &&
         FPitch == F.FPitch && FCharset == F.FCharset && PixelsPerInch == F.PixelsPerInch;
}

void TFont::SetName(const String& Value) {
  // An empty name is ignored, so the font keeps the face it had.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// Nothing but the height is stored, so the answer can differ slightly from the size once set: a
// height of -11 at 96 pixels per inch gives 8.25, answered as 8. A positive height gives a
// negative size.
int TFont::Size() const {
  // Size in points from the character height; a positive height includes leading.
  return int(std::lrint(-double(FHeight) * 72.0 / PixelsPerInch));
}

// The minus sign marks a character height. Size 8 at 96 pixels per inch is 10.67 pixels, stored as
// -11. Since the result goes through SetHeight, a size that rounds to the present height raises no
// OnChange.
void TFont::SetSize(int Value) { SetHeight(-int(std::lrint(double(Value) * PixelsPerInch / 72.0))); }

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::SetCharset(uint8_t Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

// Unlike TFont::Assign, this raises OnChange even when both brushes are already equal.
void TBrush::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TBrush*>(Source);
  if (!B) return TPersistent::Assign(Source);
  FColor = B->FColor;
  FStyle = B->FStyle;
  Changed();
}

void TBrush::SetColor(TColor Value) {
  // Setting a colour also makes the brush solid, so the same colour on a clear brush is still a
  // change. To have a clear brush of a given colour, set the colour first and the style after it.
  if (Value == FColor && FStyle == TBrushStyle::bsSolid) return;
  FColor = Value;
  FStyle = TBrushStyle::bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::Assign(TPersistent* Source) {
  auto* P = dynamic_cast<TPen*>(Source);
  if (!P) return TPersistent::Assign(Source);
  FColor = P->FColor;
  FWidth = P->FWidth;
  Changed();
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

// --- TCanvas ---------------------------------------------------------------------------------

TCanvas::TCanvas() : FFont(new TFont), FBrush(new TBrush), FPen(new TPen) {}

TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() {
  // The base CreateHandle does nothing, so a plain canvas that was given no handle answers nullptr
  // here; drawing methods go through RequiredState, which throws instead.
  if (!FHandle) CreateHandle();
  return FHandle;
}

// The previous handle is only forgotten, not released; whoever supplied or created it remains
// responsible for it.
void TCanvas::SetHandle(HDC Value) { FHandle = Value; }

void TCanvas::RequiredState() {
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

namespace {
// A brush or pen of the canvas's colour for the duration of one call.
struct TTempBrush {
  HBRUSH Brush;
  explicit TTempBrush(TColor C) : Brush(CreateSolidBrush(COLORREF(ColorToRGB(C)))) {}
  // Runs at the end of the drawing method, also when a change handler throws. The brush is passed
  // to GDI directly and not selected into the context, so nothing has to be restored before
  // deleting it.
  ~TTempBrush() { DeleteObject(Brush); }
};
} // namespace

void TCanvas::FillRect(const TRect& R) {
  RequiredState();
  // A clear brush leaves before Changing, so neither event is raised when nothing is painted.
  if (FBrush->Style() == TBrushStyle::bsClear) return;
  Changing();
  RECT W = ToRECT(R);
  TTempBrush B(FBrush->Color());
  ::FillRect(FHandle, &W, B.Brush);
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  RequiredState();
  Changing();
  RECT W = ToRECT(R);
  // The frame takes the brush's colour, not the pen's.
  TTempBrush B(FBrush->Color());
  ::FrameRect(FHandle, &W, B.Brush);
  Changed();
}

void TCanvas::MoveTo(int X, int Y) {
  RequiredState();
  MoveToEx(FHandle, X, Y, nullptr);
  // The device context holds the position that the next LineTo starts from; this is the canvas's
  // own copy and must be kept in step with it.
  FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
  RequiredState();
  Changing();
  HPEN Pen = CreatePen(PS_SOLID, FPen->Width(), COLORREF(ColorToRGB(FPen->Color())));
  HGDIOBJ Old = SelectObject(FHandle, Pen);
  ::LineTo(FHandle, X, Y);
  // GDI does not delete a pen that is still selected, so the old one goes back into the context
  // first.
  SelectObject(FHandle, Old);
  DeleteObject(Pen);
  FPenPos = {X, Y};
  Changed();
}

void TCanvas::Rectangle(const TRect& R) {
  RequiredState();
  Changing();
  HPEN Pen = CreatePen(PS_SOLID, FPen->Width(), COLORREF(ColorToRGB(FPen->Color())));
  // A clear brush becomes the stock null brush, which leaves the interior untouched while the pen
  // still draws the outline.
  HBRUSH Brush = FBrush->Style() == TBrushStyle::bsClear ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                                         : CreateSolidBrush(COLORREF(ColorToRGB(FBrush->Color())));
  HGDIOBJ OldPen = SelectObject(FHandle, Pen);
  HGDIOBJ OldBrush = SelectObject(FHandle, Brush);
  ::Rectangle(FHandle, R.Left, R.Top, R.Right, R.Bottom);
  SelectObject(FHandle, OldBrush);
  SelectObject(FHandle, OldPen);
  DeleteObject(Pen);
  // Only a brush created above is deleted; the stock one belongs to the system. The style is read
  // again here, so it must not change between the two tests.
  if (FBrush->Style() != TBrushStyle::bsClear) DeleteObject(Brush);
  Changed();
}

uint32_t TCanvas::Pixel(int X, int Y) {
  RequiredState();
  // Answers a colour as 0x00BBGGRR, or CLR_INVALID when the point lies outside the clipping
  // region.
  return GetPixel(FHandle, X, Y);
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  RequiredState();
  Changing();
  ::SetPixel(FHandle, X, Y, COLORREF(ColorToRGB(Color)));
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw(Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  RequiredState();
  Changing();
  // TGraphic::Draw is protected and reachable here because TCanvas is its friend. The graphic
  // draws on this canvas, so any canvas method it calls raises its own pair of events inside this
  // one.
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& Src) {
  RequiredState();
  // Source must not be null. Its handle is created if needed, but it is only read, so its change
  // events are not raised.
  Source->RequiredState();
  Changing();
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Source->FHandle, Src.Left, Src.Top,
             Src.Width(), Src.Height(), CopyMode);
  Changed();
}

TRect TCanvas::ClipRect() {
  RequiredState();
  RECT R;
  GetClipBox(FHandle, &R);
  return ToTRect(R);
}

// --- TGraphic --------------------------------------------------------------------------------

void TGraphic::SetSize(int AWidth, int AHeight) {
  // A derived class whose SetWidth and SetHeight call SetSize, as TBitmap and TPngImage do, must
  // override SetSize as well, or the calls would recurse without end.
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  // Setting the flag counts as a change and raises OnChange; clearing it is silent.
  if (Value) Changed(this);
  else FModified = false;
}

void TGraphic::Changed(TObject*) {
  // Set before the event so that a handler already sees the graphic as modified.
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, fmOpenRead);
  LoadFromStream(&F);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream F(FileName, fmCreate);
  SaveToStream(&F);
}

void TGraphic::LoadFromClipboardFormat(uint32_t, HANDLE, HPALETTE) {
  throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TGraphic::SaveToClipboardFormat(uint32_t&, HANDLE&, HPALETTE&) {
  throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TGraphic::DefineProperties(TFiler* Filer) {
  // An empty graphic writes no "Data" at all. Otherwise the block has the format of LoadFromStream
  // and SaveToStream, so changing a class's stream format also affects forms already stored.
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TGraphic::ReadData), TStreamProc(this, &TGraphic::WriteData),
                              !Empty());
}

void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }

void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

TGraphic* CreateGraphic(TGraphicClass GraphicClass) {
  // CreateInstance is filled in by RegisterGraphicClass, so a class that was not registered gives
  // nullptr, as does a null class.
  if (!GraphicClass || !GraphicClass->CreateInstance) return nullptr;
  TObject* Obj = GraphicClass->CreateInstance();
  // The caller owns the new graphic; an object of another kind is deleted below.
  if (auto* G = dynamic_cast<TGraphic*>(Obj)) return G;
  delete Obj;
  return nullptr;
}

// --- TPicture --------------------------------------------------------------------------------

namespace {
struct TFileFormat {
  String Description;
  TGraphicClass Class;
};
// In each entry the comma operator first registers the class for creation and then yields its
// class pointer.
std::map<String, TFileFormat>& FileFormats() {
  // The class library's own graphics are known from the first look-up on.
  static std::map<String, TFileFormat> Formats{
      {"bmp", {"Bitmaps", (RegisterGraphicClass<TBitmap>(), TBitmap::StaticClass())}},
      {"png", {"Portable Network Graphics", (RegisterGraphicClass<TPngImage>(), TPngImage::StaticClass())}},
  };
  return Formats;
}
std::map<uint32_t, TGraphicClass>& ClipboardFormats() {
  static std::map<uint32_t, TGraphicClass> Formats;
  return Formats;
}
// Used for storing and for looking up, so that ".BMP" and "bmp" meet at the same key. One leading
// dot is removed at most.
String NormalExtension(String Ext) {
  if (!Ext.empty() && Ext[0] == '.') Ext.erase(0, 1);
  return LowerCase(Ext);
}
} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass) {
  // A later registration for the same extension replaces the earlier one, the built-in "bmp" and
  // "png" included.
  FileFormats()[NormalExtension(Extension)] = {Description, GraphicClass};
}

void TPicture::RegisterClipboardFormat(uint32_t Format, TGraphicClass GraphicClass) {
  ClipboardFormats()[Format] = GraphicClass;
}

void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
  // Erasing from a map yields the next valid iterator, so the loop advances by either branch. Only
  // the table entries go; the class keeps its CreateInstance, and SetGraphic can still copy
  // graphics of it.
  for (auto It = FileFormats().begin(); It != FileFormats().end();)
    It = It->second.Class == GraphicClass ? FileFormats().erase(It) : std::next(It);
  for (auto It = ClipboardFormats().begin(); It != ClipboardFormats().end();)
    It = It->second == GraphicClass ? ClipboardFormats().erase(It) : std::next(It);
}

TGraphicClass TPicture::FileFormatClass(const String& Extension) {
  auto It = FileFormats().find(NormalExtension(Extension));
  return It == FileFormats().end() ? nullptr : It->second.Class;
}

TGraphicClass TPicture::ClipboardFormatClass(uint32_t Format) {
  auto It = ClipboardFormats().find(Format);
  return It == ClipboardFormats().end() ? nullptr : It->second;
}

bool TPicture::SupportsClipboardFormat(uint32_t Format) { return ClipboardFormatClass(Format) != nullptr; }

void TPicture::GraphicChanged(TObject*) {
  // Listeners receive the picture as sender, not the graphic inside it.
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  std::unique_ptr<TGraphic> New;
  if (Value) {
    New.reset(CreateGraphic(Value->ClassType()));
    if (!New) throw EInvalidGraphic(Format("%s cannot be created", Value->ClassName().c_str()));
    // The copy is complete before the old graphic is freed below, so passing the picture's own
    // graphic works, and an exception leaves the picture as it was.
    New->Assign(Value);
    // Connected after the copying, so that Assign does not reach the picture's listeners; they
    // hear of the new graphic once, from the call at the end.
    New->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
  }
  FGraphic = std::move(New);
  GraphicChanged(this);
}

void TPicture::Assign(TPersistent* Source) {
  // Assigning nullptr empties the picture.
  if (!Source) return SetGraphic(nullptr);
  if (auto* P = dynamic_cast<TPicture*>(Source)) return SetGraphic(P->Graphic());
  if (auto* G = dynamic_cast<TGraphic*>(Source)) return SetGraphic(G);
  TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest) {
  // An empty picture, or a destination that is no graphic, is left to the base class.
  if (FGraphic && dynamic_cast<TGraphic*>(Dest)) return Dest->Assign(FGraphic.get());
  TPersistent::AssignTo(Dest);
}

void TPicture::LoadFromFile(const String& FileName) {
  size_t Dot = FileName.find_last_of('.');
  String Ext = Dot == String::npos ? String() : FileName.substr(Dot + 1);
  // The extension alone selects the class, not the file's contents: "Photo.PNG" gives "PNG",
  // looked up as "png", hence a TPngImage.
  std::unique_ptr<TGraphic> New(CreateGraphic(FileFormatClass(Ext)));
  if (!New) throw EInvalidGraphic(Format(SUnknownExtension, Ext.c_str()));
  // Loads into the new graphic, so a file that fails to load leaves the current picture in place.
  New->LoadFromFile(FileName);
  New->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
  FGraphic = std::move(New);
  GraphicChanged(this);
}

void TPicture::SaveToFile(const String& FileName) {
  // The graphic writes its own format whatever the extension says; an empty picture creates no
  // file.
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromClipboardFormat(uint32_t Format, HANDLE Data, HPALETTE Palette) {
  std::unique_ptr<TGraphic> New(CreateGraphic(ClipboardFormatClass(Format)));
  if (!New) throw EInvalidGraphic(SUnknownClipboardFormat);
  // The data block stays the caller's, who must still release it if needed.
  New->LoadFromClipboardFormat(Format, Data, Palette);
  New->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
  FGraphic = std::move(New);
  GraphicChanged(this);
}

VCL_PUBLISH(TFont) {
  // The defaults here and for Color must equal the initial values of the TFont members, since a
  // property at its default is left out of the form resource and then keeps the member's initial
  // value.
  P.Prop<int>("Charset", &TFont::Charset, [](TFont* F, int V) { F->SetCharset(uint8_t(V)); }).Default(1);
  P.IdentProp("Color", ColorIdents(), &TFont::Color, [](TFont* F, int64_t V) { F->SetColor(TColor(V)); }).Default(clWindowText);
  P.Prop<int>("Height", &TFont::Height, &TFont::SetHeight).NoDefault();
  P.Prop<String>("Name", &TFont::Name, &TFont::SetName);
  P.Prop<TFontPitch>("Pitch", &TFont::Pitch, &TFont::SetPitch);
  // Derived from Height and therefore not stored; reading a Size from a resource still works and
  // sets the height.
  P.Prop<int>("Size", &TFont::Size, &TFont::SetSize).Stored([](TObject*) { return false; });
  P.Prop<TFontStyles>("Style", &TFont::Style, &TFont::SetStyle);
}
