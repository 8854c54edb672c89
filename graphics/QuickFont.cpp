/*
 * Turns a font description into a cached font object and measures text with it. The parameter
 * setters record a value, mark the font changed and raise OnChange; FontObject acquires a new
 * object only when next asked, so several changes in a row can cost one acquisition. A new library
 * generation forces the same. Names are looked up among the presets first and then resolved to a
 * file. The colour stands apart: it is not part of the font object, and Assign leaves it alone.
 */
#include "graphics/QuickFont.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/vcl/SysUtils.h"

namespace {

bool HasExtension(const String& Name) {
  return std::filesystem::path(Name).has_extension();
}

bool HasFolder(const String& Name) {
  return Name.find('/') != String::npos || Name.find('\\') != String::npos;
}

bool FileExists(const String& Path) {
  // With an error code, an unreadable path counts as missing instead of raising an exception.
  std::error_code Error;
  return std::filesystem::is_regular_file(Path, Error);
}

String BareFileName(const String& Path) {
  size_t Slash = Path.find_last_of("/\\");
  return Slash == String::npos ? Path : Path.substr(Slash + 1);
}

// Name resolution when the name is no preset: face table, extension, folder, then the
// font folders from the last to the first.
String ResolvePath(const String& Name) {
  String Candidate = Name, File;
  int32_t FoundStyle = 0;
  if (FindFontFile(Name, 0, File, FoundStyle) != 0) Candidate = File;
  // A face the table does not know is taken as a file name: "arial" becomes "arial.ttf" and then
  // gets the first folder in front.
  if (!HasExtension(Candidate)) Candidate += ".ttf";
  const std::vector<String>& Folders = FontFolders();
  if (!HasFolder(Candidate) && !Folders.empty()) Candidate = Folders.front() + Candidate;
  if (FileExists(Candidate)) return Candidate;
  String Bare = BareFileName(Candidate);
  // Reached only when the path above does not exist. If no folder holds the file, the result is
  // its path in the first folder, so callers get the name of a missing file, not an empty string.
  for (size_t I = Folders.size(); I-- > 0;) {
    Candidate = Folders[I] + Bare;
    if (FileExists(Candidate)) break;
  }
  return Candidate;
}

}  // namespace

TQuickFont::TQuickFont() {
  // Building the presets constructs fonts as well; the started flag is already set by then, so the
  // nested call returns at once.
  StartQuickFonts();
  const std::vector<String>& Folders = FontFolders();
  FPath = (Folders.empty() ? String() : Folders.front()) + "arial.ttf";
}

std::unique_ptr<TQuickFont> TQuickFont::CreateForControl(TControl*) {
  auto Font = std::make_unique<TQuickFont>();
  Font->FName.clear();
  return Font;
}

TQuickFont::~TQuickFont() { ReleaseFont(); }

void TQuickFont::ReleaseFont() {
  // A font object of an unloaded library went with it.
  if (FFont && FFontGeneration == FontCacheGeneration()) FFont->Release();
  FFont = nullptr;
}

void TQuickFont::Change() {
  // Set before the event, so a handler that calls FontObject already gets the new parameters.
  FChanged = true;
  if (OnChange) OnChange(this);
}

template <class V>
void TQuickFont::SetParam(V& Field, V Value) {
  // An equal value keeps the font object and raises no event.
  if (Field == Value) return;
  Field = Value;
  Change();
}

// A preset's name copies all its parameters except the colour. Another name changes only the face,
// and height, weight and the rest stay.
void TQuickFont::SetName(const String& Value) {
  if (Value == FName) return;
  int32_t Index = FindPreset(Value);
  if (Index >= 0 && Preset(Index) != this) {
    Assign(Preset(Index));
    return;
  }
  FName = Value;
  // No name: the control's platform font will name the face; the path waits for it.
  String Path = Value.empty() ? FPath : ResolvePath(Value);
  // Two names that lead to the same file keep the font object; OnChange is raised all the same
  // because the name is new.
  if (Path != FPath) {
    FPath = Path;
    FChanged = true;
  }
  if (OnChange) OnChange(this);
}

// The sign is dropped and the range enforced: -12 gives 12, and 0 gives 1.
void TQuickFont::SetHeight(float Value) { SetParam(FHeight, std::clamp(std::fabs(Value), 1.0f, 1000.0f)); }
// Points become pixels at 96 per inch: 9 points give a height of 12.
void TQuickFont::SetSize(float Value) { SetHeight(std::fabs(Value) * (4.0f / 3.0f)); }
void TQuickFont::SetAspect(float Value) { SetParam(FAspect, Value); }
void TQuickFont::SetWeight(float Value) { SetParam(FWeight, Value); }
void TQuickFont::SetWeightAspect(float Value) { SetParam(FWeightAspect, std::max(Value, 0.0f)); }
void TQuickFont::SetItalic(float Value) { SetParam(FItalic, Value); }
void TQuickFont::SetSharpness(float Value) { SetParam(FSharpness, Value); }
void TQuickFont::SetFilter(TQFFilter Value) { SetParam(FFilter, Value); }
void TQuickFont::SetHinting(TQFHinting Value) { SetParam(FHinting, Value); }
void TQuickFont::SetXSpacing(double Value) { SetParam(FXSpacing, Value); }
void TQuickFont::SetYSpacing(double Value) { SetParam(FYSpacing, Value); }
void TQuickFont::SetMaxXSpacing(double Value) { SetParam(FMaxXSpacing, Value); }
void TQuickFont::SetYOffset(double Value) { SetParam(FYOffset, Value); }

void TQuickFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (OnChange) OnChange(this);  // the colour needs no new font object
}

// Copies name and path as they are, without a new file search. The colour is left out, so a font
// that takes on a preset keeps its own. The change is raised even if nothing differs.
void TQuickFont::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TQuickFont*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  FName = S->FName;
  FPath = S->FPath;
  FHeight = S->FHeight;
  FAspect = S->FAspect;
  FWeight = S->FWeight;
  FWeightAspect = S->FWeightAspect;
  FItalic = S->FItalic;
  FSharpness = S->FSharpness;
  FFilter = S->FFilter;
  FHinting = S->FHinting;
  FOptionBits = S->FOptionBits;
  FXSpacing = S->FXSpacing;
  FYSpacing = S->FYSpacing;
  FMaxXSpacing = S->FMaxXSpacing;
  FYOffset = S->FYOffset;
  Change();
}

void TQuickFont::AssignWithColor(TQuickFont* Source) {
  if (!Source) return;
  // Set before Assign, so that its OnChange reports colour and parameters together.
  FColor = Source->FColor;
  Assign(Source);
}

void TQuickFont::ResetParameters() {
  FHeight = 16;
  FAspect = 1;
  FWeight = 0;
  FWeightAspect = 0;
  FItalic = 0;
  FSharpness = 1;
  FFilter = QFF_Default;
  FHinting = QFH_Default;
  FXSpacing = 0;
  FYSpacing = 1;
  FMaxXSpacing = 8;
  FYOffset = 0;
  FOptionBits = 0;
  Change();
}

// Starts from the defaults, so nothing of the former parameters survives. OnChange can be raised
// several times on the way.
void TQuickFont::AssignFromFont(TFont* Font) {
  if (!Font) return;
  ResetParameters();
  const String Given = Font->Name();
  SetName(Given);
  SetSize(float(Font->Size()));
  // A platform font's height is negative when it means the em height. The absolute value replaces
  // the height derived from the size.
  SetHeight(float(std::abs(Font->Height())));
  bool Bold = Font->Style().Contains(fsBold);
  // Bold and italic are parameters here, because ResolvePath asks the face table for style 0.
  if (Bold) SetWeight(1.0f / 3.0f);
  else SetAspect(0.96f);
  if (Font->Style().Contains(fsItalic)) SetItalic(0.5f);
  // Classic dialog faces map to the presets drawn for them.
  float H = FHeight;
  // The order matters: bold Tahoma at 9 must be tested before the wider case of up to 10. Tahoma
  // at 11 or 12 takes P_Normal, and at 13 it stays Tahoma. A preset overwrites the weight, aspect
  // and italic set above.
  if (SameText(Given, "Tahoma") && H == 9 && Bold) SetName("P_SmallBold");
  else if (SameText(Given, "Tahoma") && H <= 10) SetName("P_Small");
  else if ((SameText(Given, "Tahoma") && H <= 12) || SameText(Given, "MS Sans Serif")) SetName("P_Normal");
  else if (SameText(Given, "Arial") && H <= 12 && Bold) SetName("P_NormalBold");
  else {
    if (SameText(Given, "Segoe UI")) SetName("segoeui");
    // Reached by faces without a preset: regular Arial at 12 ends at 13, while bold Arial at 12
    // was caught above.
    if (H == 10) SetHeight(9);
    else if (H == 12) SetHeight(13);
  }
  SetColor(Font->Color());
}

void TQuickFont::UpdateFromFont(TFont* Font) {
  if (!Font) return;
  // An empty name means that the whole description follows the platform font. Once the font has a
  // name, later calls follow only the colour, and only while Color is -1.
  if (FName.empty()) {
    AssignFromFont(Font);
    return;
  }
  if (FColor == -1 && FFontColor != Font->Color()) {
    FFontColor = Font->Color();
    if (OnChange) OnChange(this);
  }
}

uint32_t TQuickFont::DIBColor() const {
  uint32_t C = uint32_t(ColorToRGB(FColor == -1 ? FFontColor : FColor));
  // Swaps red and blue and makes the colour opaque: 0x000000FF, red as a TColor, becomes
  // 0xFFFF0000.
  return (C & 0x0000FF00u) | ((C & 0xFFu) << 16) | ((C >> 16) & 0xFFu) | 0xFF000000u;
}

void TQuickFont::Acquire() {
  ReleaseFont();
  // Flag and generation are recorded before the attempt, so a failed one is not repeated at each
  // FontObject call but waits for the next change or library load.
  FChanged = false;
  FFontGeneration = FontCacheGeneration();
  const TFontCacheEntries& Cache = FontCacheEntries();
  if (!Cache.AcquireFont) return;
  // The spacings are not part of this request; MeasureBox passes them with each text.
  TFontAcquireParams P{0, FHeight, FAspect, FWeight, FWeightAspect, FItalic, FSharpness,
                       int16_t(FFilter), int16_t(FHinting), FOptionBits};
  FFont = Cache.AcquireFont(FPath.c_str(), &P);
}

// Ask again for each use instead of keeping the pointer: after a change the next call releases the
// old object.
TCachedFont* TQuickFont::FontObject() {
  if (FChanged || FFontGeneration != FontCacheGeneration()) Acquire();
  return FFont;
}

double TQuickFont::EmHeight() {
  TCachedFont* F = FontObject();
  if (!F) return 0;
  double Metrics[4];
  F->GetMetrics(Metrics);
  return Metrics[3];
}

int32_t TQuickFont::LineHeight(double Spacing) {
  double M = EmHeight();
  int32_t A = int32_t(std::lrint(M));
  // The or with 1 makes the added part odd: m = 12 and Spacing 1 give 30 - 12 = 18, raised to 19,
  // so 31 rows. Without a font object the result is 1, not 0.
  return A + ((int32_t(std::lrint(M * 2.5 * Spacing)) - A) | 1);
}

// Lets the font object lay the text out in a box far larger than any normal text and reads the
// used box back from the request. On false, R is left untouched.
bool TQuickFont::MeasureBox(const String& Text, uint32_t Flags, TTextRequest& R) {
  TCachedFont* F = FontObject();
  if (!F) return false;
  std::u16string Wide = Utf8ToUtf16(Text);
  R = TTextRequest{};
  R.Right = 1048576;
  R.Bottom = 1048576;
  R.Text = Wide.c_str();
  R.Alpha = 256;
  // Without measuring bits from the caller the field gets 1; the caller's layout bits are dropped
  // below.
  if ((Flags & tfMeasureMask) == 0) Flags |= 1u << tfMeasureShift;
  R.Flags = (Flags & ~tfLayoutMask) | tfMeasured;
  R.XSpacing = FXSpacing;
  R.YSpacing = FYSpacing;
  R.MaxXSpacing = FMaxXSpacing;
  F->Text(&R);
  // Wide ends with this method, so the request must not carry a pointer into it.
  R.Text = nullptr;
  return true;
}

void TQuickFont::MeasureText(const String& Text, double& Width, double& Height, uint32_t Flags,
                             uint32_t Options) {
  Width = Height = 0;
  TTextRequest R;
  if (!MeasureBox(Text, Flags, R)) return;
  // With Left -2 and Right 40 the width is 42, or 40 with bit 0 set.
  Width = (Options & 1) ? R.Right : R.Right - R.Left;
  Height = R.Bottom - R.Top;
}

void TQuickFont::MeasureTextInt(const String& Text, int32_t& Width, int32_t& Height, uint32_t Flags) {
  Width = Height = 0;
  TTextRequest R;
  if (!MeasureBox(Text, Flags, R)) return;
  // The right edge leans upward so that no part of a pixel is cut off: 40.1 becomes 41, while a
  // height of 12.3 becomes 12.
  Width = int32_t(std::lrint(R.Right + 0.49999999999999994));
  Height = int32_t(std::lrint(R.Bottom));
}

bool TQuickFont::IsPresetName() const { return FindPreset(FName) >= 0; }

std::u16string Utf8ToUtf16(const String& Text) {
  std::u16string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size();) {
    char32_t C = NextUtf8(Text, I);
    if (C >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, which splits
      // into 0xD83D and 0xDE00.
      Out.push_back(char16_t(0xD800 + ((C - 0x10000) >> 10)));
      Out.push_back(char16_t(0xDC00 + ((C - 0x10000) & 0x3FF)));
    } else {
      Out.push_back(char16_t(C));
    }
  }
  return Out;
}

VCL_PUBLISH(TQuickFont) {
  auto Unless = [](TObject* O) { return !static_cast<TQuickFont*>(O)->IsPresetName(); };
  // Published ahead of the parameters, since setting a preset's name overwrites them.
  P.Prop<String>("Name", &TQuickFont::Name, &TQuickFont::SetName).DefaultStr("arial");
  P.Prop<float>("Height", &TQuickFont::Height, &TQuickFont::SetHeight).DefaultFloat(16).Stored(Unless);
  // Not stored, because it is Height in another unit.
  P.Prop<float>("Size", &TQuickFont::Size, &TQuickFont::SetSize).Stored([](TObject*) { return false; });
  P.Prop<float>("Aspect", &TQuickFont::Aspect, &TQuickFont::SetAspect).DefaultFloat(1).Stored(Unless);
  P.Prop<float>("Weight", &TQuickFont::Weight, &TQuickFont::SetWeight).DefaultFloat(0).Stored(Unless);
  P.Prop<float>("WeightAspect", &TQuickFont::WeightAspect, &TQuickFont::SetWeightAspect).DefaultFloat(0).Stored(Unless);
  P.Prop<float>("Italic", &TQuickFont::Italic, &TQuickFont::SetItalic).DefaultFloat(0).Stored(Unless);
  P.Prop<float>("Sharpness", &TQuickFont::Sharpness, &TQuickFont::SetSharpness).DefaultFloat(1).Stored(Unless);
  P.Prop<TQFFilter>("Filter", &TQuickFont::Filter, &TQuickFont::SetFilter).Default(QFF_Default).Stored(Unless);
  P.Prop<TQFHinting>("Hinting", &TQuickFont::Hinting, &TQuickFont::SetHinting).Default(QFH_Default).Stored(Unless);
  P.Prop<double>("XSpacing", &TQuickFont::XSpacing, &TQuickFont::SetXSpacing).DefaultFloat(0).Stored(Unless);
  P.Prop<double>("YSpacing", &TQuickFont::YSpacing, &TQuickFont::SetYSpacing).DefaultFloat(1).Stored(Unless);
  P.Prop<double>("MaxXSpacing", &TQuickFont::MaxXSpacing, &TQuickFont::SetMaxXSpacing).DefaultFloat(8).Stored(Unless);
  P.Prop<double>("YOffset", &TQuickFont::YOffset, &TQuickFont::SetYOffset).DefaultFloat(0).Stored(Unless);
  P.IdentProp("Color", ColorIdents(), &TQuickFont::Color, [](TQuickFont* F, int64_t V) { F->SetColor(TColor(V)); })
      .Default(-1);
  P.Event("OnChange", &TQuickFont::OnChange);
}
