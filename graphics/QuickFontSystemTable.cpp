// The table of installed faces, read from the settings store's fonts key.
#include "graphics/QuickFont.h"
#include "platform/system/WinRegistry.h"
#include "platform/vcl/SysUtils.h"

namespace {

const char* const FontsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// The size test must come first: without it the subtraction would wrap round for an S shorter than
// Suffix.
bool EndsWith(const String& S, const String& Suffix) {
  return S.size() >= Suffix.size() && S.compare(S.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

// Removes Word from Face and answers whether it was there.
bool Take(String& Face, const char* Word) {
  size_t At = Face.find(Word);
  if (At == String::npos) return false;
  Face.erase(At, String(Word).size());
  return true;
}

// Gives 0, 1 or 2. Underline and strikeout are not counted, so a bold underlined request is at
// distance 0 from a plain bold file.
int BoldItalicCount(int32_t Style) { return (Style & fsrBold ? 1 : 0) + (Style & fsrItalic ? 1 : 0); }

TFontArray ReadFontsKey() {
  TFontArray Table;
  HKEY Key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, FontsKey, 0, KEY_READ, &Key) != ERROR_SUCCESS) return Table;
  for (DWORD I = 0;; ++I) {
    char Name[1024];
    BYTE Data[4096];
    // RegEnumValue overwrites both sizes, so they are set again on every pass. One byte of Data is
    // held back for the terminator written below, since a stored string may lack one.
    DWORD NameSize = sizeof Name, DataSize = sizeof Data - 1, Type = 0;
    LSTATUS R = RegEnumValue(Key, I, Name, &NameSize, nullptr, &Type, Data, &DataSize);
    if (R == ERROR_NO_MORE_ITEMS) break;
    if (R != ERROR_SUCCESS || Type != REG_SZ) continue;
    Data[DataSize] = 0;
    AppendFontRecords(String(Name, NameSize), String(reinterpret_cast<char*>(Data)), Table);
  }
  RegCloseKey(Key);
  return Table;
}

}  // namespace

// One value can name several faces of one file: "Cambria & Cambria Math (TrueType)" adds two
// records with the same File. "Arial Bold Italic (TrueType)" adds Arial with the bold and italic
// flags. Values without either suffix, or with another file extension, add nothing.
void AppendFontRecords(const String& ValueName, const String& File, TFontArray& Table) {
  String Ext = LowerCase(File);
  if (!(EndsWith(Ext, ".ttf") || EndsWith(Ext, ".ttc") || EndsWith(Ext, ".otf"))) return;
  String Faces = ValueName;
  if (!Take(Faces, "(TrueType)") && !Take(Faces, "(OpenType)")) return;
  size_t Start = 0;
  while (Start <= Faces.size()) {
    size_t End = Faces.find('&', Start);
    String Face = Trim(Faces.substr(Start, End == String::npos ? String::npos : End - Start));
    int32_t Style = 0;
    if (Take(Face, " Bold")) Style |= fsrBold;
    if (Take(Face, " Italic")) Style |= fsrItalic;
    if (Take(Face, " Underline")) Style |= fsrUnderline;
    if (Take(Face, " Strikeout")) Style |= fsrStrikeout;
    Face = Trim(Face);
    if (!Face.empty()) Table.push_back({Face, File, Style});
    if (End == String::npos) break;
    Start = End + 1;
  }
}

// Read once, on the first call, and kept for the process. An empty result from a failed open is
// kept too.
const TFontArray& SystemFontTable() {
  static const TFontArray Table = ReadFontsKey();
  return Table;
}

// Returns 1 for the exact style, 2 for a substitute and 0 when no record has the face; on 0 both
// outputs are left untouched.
int32_t FindFontFile(const TFontArray& Table, const String& Face, int32_t Style, String& File,
                     int32_t& FoundStyle) {
  const TFontRecord* Nearest = nullptr;
  const TFontRecord* Plain = nullptr;
  bool CountMatched = false;
  // The largest possible distance is 2, so starting at 3 makes the first record of the face
  // Nearest.
  int Wanted = BoldItalicCount(Style), Best = 3;
  for (const TFontRecord& R : Table) {
    if (!SameText(R.Face, Face)) continue;
    if (R.Style == Style) {
      File = R.FileName;
      FoundStyle = R.Style;
      return 1;
    }
    int Distance = std::abs(BoldItalicCount(R.Style) - Wanted);
    if (Distance < Best) Best = Distance, Nearest = &R;
    if (Distance == 0) CountMatched = true;
    if (!Plain && (R.Style & (fsrBold | fsrItalic)) == 0) Plain = &R;
  }
  if (!Nearest) return 0;
  // Asked for bold with only regular and bold italic present, both are at distance 1, so the
  // regular face wins whatever the table order. With an italic record as well, the count matches
  // and italic is chosen.
  const TFontRecord* Chosen = (!CountMatched && Plain) ? Plain : Nearest;
  File = Chosen->FileName;
  FoundStyle = Chosen->Style;
  return 2;
}

int32_t FindFontFile(const String& Face, int32_t Style, String& File, int32_t& FoundStyle) {
  return FindFontFile(SystemFontTable(), Face, Style, File, FoundStyle);
}
