// trivane fonts: a specimen of every font preset and every icon of the glyph font, drawn with
// the system's own text path, so that text and icons can be checked at a glance.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/DIB.h"
#include "graphics/QuickFont.h"
#include "host/Commands.h"
#include "host/HostError.h"
#include "platform/fontcache/QvFontFormat.h"
#include "platform/vcl/SysUtils.h"

namespace {

const char Usage[] =
    "usage: trivane fonts -o FILE.png\n"
    "Draws a specimen of every font preset, of the editor's faces and of every glyph of the\n"
    "icon font QvGlyphsEx.qvfont into a PNG image.\n"
    "  -o, --output FILE   image to write\n";

constexpr int32_t Width = 960;
// GlyphsPerRow is a whole-number division: (960 - 32) / 92 gives 10 cells between the side margins
// of 16.
constexpr int32_t GlyphCell = 92, GlyphRow = 96, GlyphsPerRow = (Width - 32) / GlyphCell;
constexpr uint32_t Paper = 0xFFF2F0EC, Ink = 0xFF1E1C19, Faint = 0xFF8A857C, Rule = 0xFFD6D2CA;
const char Sample[] = "Trivane 0123456789 COARSE FINE \xE2\x80\x94 The quick brown fox jumps over the lazy dog";

// Rounds up, so a started row counts in full: 10 codes need one row, 11 need two, and none need
// zero.
int32_t GlyphRows(size_t Count) { return int32_t((Count + GlyphsPerRow - 1) / GlyphsPerRow); }

struct TSpecimenRow {
  String Label;
  std::unique_ptr<TQuickFont> Font;
};

// Every row owns a font of its own, made from the preset's name, so the rows can be moved and
// measured without touching the shared presets.
std::vector<TSpecimenRow> Rows() {
  std::vector<TSpecimenRow> Out;
  for (int32_t I = 0; I < PresetCount(); ++I) {
    TQuickFont* P = Preset(I);
    if (P->OptionBits() != 0) continue;  // icon fonts get their own grid
    auto F = std::make_unique<TQuickFont>();
    F->SetName(P->Name());
    Out.push_back({P->Name(), std::move(F)});
  }
  // The editor's own faces (its labels, title and signature).
  struct TFace { const char* Name; float Height; float Weight; double XSpacing; } Faces[] = {
      {"OpenSans-CondLight", 14, 0.5f, 0.5}, {"OpenSans-CondLight", 52, 0, 0},
      {"Italianno-Regular.ttf", 30, 0, 0}};
  for (const TFace& Face : Faces) {
    auto F = std::make_unique<TQuickFont>();
    F->SetName(Face.Name);
    F->SetHeight(Face.Height);
    F->SetWeight(Face.Weight);
    F->SetXSpacing(Face.XSpacing);
    char Label[96];
    // The height in the label tells the two OpenSans-CondLight rows apart, as 14 and 52; %g prints
    // no decimals for whole numbers.
    std::snprintf(Label, sizeof Label, "%s %g", Face.Name, double(Face.Height));
    Out.push_back({Label, std::move(F)});
  }
  return Out;
}

// Returns the codes in the order of the font file. Glyphs without drawing commands are left out,
// as their cells would be blank. Data that cannot be parsed raises EHostError with the path.
std::vector<uint32_t> GlyphCodes(const String& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  TQvFont Font;
  if (!ReadQvFont(Bytes, Font)) throw EHostError(Path + ": not a readable icon font");
  std::vector<uint32_t> Codes;
  for (const TQvGlyph& G : Font.Glyphs)
    if (!G.Commands.empty()) Codes.push_back(G.Code);
  return Codes;
}

String CodeLabel(uint32_t Code) {
  char Text[16];
  // Codes of small letters show as the quoted letter, others as at least four hex digits, such as
  // U+E001. The longest result, U+ and eight digits, fits the 16 bytes.
  if (Code >= 'a' && Code <= 'z') std::snprintf(Text, sizeof Text, "\"%c\"", char(Code));
  else std::snprintf(Text, sizeof Text, "U+%04X", Code);
  return Text;
}

// Y is advanced for the caller: 28 pixels of text, a rule of 1 and a gap of 7 make the 36 that Run
// also counts for each heading when it works out the image height.
void Heading(TDIB& D, TQuickFont& Font, const char* Text, int32_t& Y) {
  TRectD Box{16, double(Y), Width - 16.0, Y + 28.0};
  D.DrawText(&Font, Text, Box, tfVCenter | tfSingleLine, Ink, 256);
  D.FillRectAlpha(TRect(16, Y + 28, Width - 16, Y + 29), Rule, 256);
  Y += 36;
}

int32_t DrawPresets(TDIB& D, TQuickFont& Label, std::vector<TSpecimenRow>& Rows, int32_t Y) {
  for (TSpecimenRow& Row : Rows) {
    // Run uses this same formula to size the image before anything is drawn. Change both together,
    // or the rows will no longer fit the height. The minimum of 22 leaves room for the label
    // beside a small font.
    int32_t H = std::max(22, Row.Font->LineHeight(1) + 6);
    TRectD Name{16, double(Y), 190, double(Y + H)};
    D.DrawText(&Label, Row.Label, Name, tfVCenter | tfSingleLine | tfEndEllipsis, Faint, 256);
    TRectD Text{200, double(Y), Width - 16.0, double(Y + H)};
    D.DrawText(Row.Font.get(), Sample, Text, tfVCenter | tfSingleLine | tfEndEllipsis, Ink, 272);
    Y += H;
  }
  return Y;
}

int32_t DrawGlyphs(TDIB& D, TQuickFont& Label, const std::vector<uint32_t>& Codes, int32_t Y) {
  TQuickFont Glyphs, Small;
  Glyphs.SetName("P_QvGlyphs");
  Glyphs.SetHeight(32);
  Small.SetName("P_QvGlyphs");
  Small.SetHeight(16);
  const int32_t Cell = GlyphCell, PerRow = GlyphsPerRow;
  for (size_t I = 0; I < Codes.size(); ++I) {
    // With 10 cells to a row, index 13 goes to column 3 of row 1: X is 16 + 3 * 92 = 292 and Top
    // is Y + 96.
    int32_t X = 16 + int32_t(I % size_t(PerRow)) * Cell, Top = Y + int32_t(I / size_t(PerRow)) * GlyphRow;
    String Text;
    AppendUtf8(Text, char32_t(Codes[I]));
    D.FillRectAlpha(TRect(X + 2, Top, X + Cell - 2, Top + 60), 0xFFE4E0D8, 256);
    // The large glyph is centred in the left 62 pixels of the cell and the small one in a 30-pixel
    // box at the right. The code label sits below the tinted panel and ends 14 pixels above the
    // next row.
    TRectD Big{double(X), double(Top), double(X + Cell - 30), double(Top + 60)};
    D.DrawText(&Glyphs, Text, Big, tfCenter | tfVCenter | tfSingleLine, Ink, 272);
    TRectD Little{double(X + Cell - 34), double(Top), double(X + Cell - 4), double(Top + 60)};
    D.DrawText(&Small, Text, Little, tfCenter | tfVCenter | tfSingleLine, Ink, 272);
    TRectD Name{double(X), double(Top + 62), double(X + Cell), double(Top + 82)};
    D.DrawText(&Label, CodeLabel(Codes[I]), Name, tfCenter | tfSingleLine, Faint, 256);
  }
  return Y + GlyphRows(Codes.size()) * GlyphRow;
}

int Run(TCommandLine& Line) {
  String Output;
  while (!Line.Done()) {
    const std::string& A = Line.Take();
    if (A == "-o" || A == "--output") Output = Line.Value(A);
    else throw EUsageError("unexpected argument " + A);
  }
  // Checked before the fonts are started, so a missing option fails quickly and as a usage error.
  if (Output.empty()) throw EUsageError("no output file (-o FILE.png)");
  StartQuickFonts();
  // The entry is empty when the library could not be loaded. Stopping here, before any font is set
  // up, gives a clear message instead of an image without text.
  if (!FontCacheEntries().AcquireFont) throw EHostError("the font-cache library QuickFontCache_x64.dll did not load");
  TQuickFont Label, Title;
  Label.SetName("P_Normal");
  Title.SetName("P_LargeBold");
  auto Specimens = Rows();
  // The icon file comes from the preset itself, so the listed codes belong to the same font that
  // DrawGlyphs draws with.
  String GlyphFont = Preset(FindPreset("P_QvGlyphs"))->Path();
  std::vector<uint32_t> Codes = GlyphCodes(GlyphFont);

  // Must agree with the drawing below. That uses 16 at the top, 36 for each heading, the rows, 24
  // between the sections and the glyph grid, 112 plus rows and grid; the sum here is 136 plus the
  // same, which leaves a bottom margin of 24.
  int32_t Height = 40 + 36;
  for (auto& Row : Specimens) Height += std::max(22, Row.Font->LineHeight(1) + 6);
  Height += 36 + GlyphRows(Codes.size()) * GlyphRow + 24;
  TDIB D(Width, Height, 32);
  D.FillRectAlpha(TRect(0, 0, Width, Height), Paper, 256);
  int32_t Y = 16;
  Heading(D, Title, "Font presets and editor faces", Y);
  // The returned Y is the bottom of the last row; the 24 is the gap before the second heading.
  Y = DrawPresets(D, Label, Specimens, Y) + 24;
  Heading(D, Title, ("Icon font " + GlyphFont).c_str(), Y);
  DrawGlyphs(D, Label, Codes, Y);

  // Written beside the target and renamed, so a failed run leaves no half image.
  String Temp = Output + ".part.png";
  try {
    D.SaveToFile(Temp);
  } catch (const std::exception& E) {
    std::remove(Temp.c_str());
    throw EHostError(Output + ": cannot be written (" + E.what() + ")");
  }
  // An existing image is replaced only at this point, once the new one is complete. If the rename
  // fails, the temporary file is removed and the old image stays.
  if (std::rename(Temp.c_str(), Output.c_str()) != 0) {
    std::remove(Temp.c_str());
    throw EHostError(Output + ": cannot be written");
  }
  std::printf("%s: %d presets and faces, %zu icons\n", Output.c_str(), int(Specimens.size()), Codes.size());
  return 0;
}

}  // namespace

extern const TCommand FontsCommand{"fonts", "draws a specimen of the fonts and icons into a PNG image", Usage, Run, true};
