/*
 * Builds the list of installed fonts from fontconfig once and keeps it for the life of the
 * process. Each listed font passes an extension filter, gets a face name made from its family and
 * style, and goes into a map that sorts the names and removes duplicates. The first caller of
 * InstalledFontFaces pays for the scan, and later ones get the same vector.
 */
#include "platform/system/FontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace {

std::string Lower(std::string S) {
  for (char& C : S) C = char(std::tolower((unsigned char)C));
  return S;
}

std::string Extension(const std::string& Path) {
  size_t Dot = Path.rfind('.');
  size_t Slash = Path.rfind('/');
  // A dot before the last slash belongs to a folder name, so "/a.b/font" has no extension.
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return "";
  return Lower(Path.substr(Dot));
}

std::string GetString(FcPattern* P, const char* Object) {
  FcChar8* S = nullptr;
  // The string belongs to the pattern, so it is copied before the font set is destroyed.
  return FcPatternGetString(P, Object, 0, &S) == FcResultMatch && S ? std::string(reinterpret_cast<char*>(S)) : "";
}

// "Family", "Family Bold", "Family Italic", "Family Bold Italic" for the plain styles;
// other styles keep their own words ("Family Condensed Light Italic").
std::string FaceName(FcPattern* P) {
  std::string Family = GetString(P, FC_FAMILY);
  if (Family.empty()) return "";
  std::string Style = GetString(P, FC_STYLE);
  int Weight = FC_WEIGHT_REGULAR, Slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(P, FC_WEIGHT, 0, &Weight);
  FcPatternGetInteger(P, FC_SLANT, 0, &Slant);
  static const char* const Plain[] = {"", "regular", "normal", "book", "roman", "bold", "italic",
                                      "oblique", "bold italic", "bold oblique"};
  std::string S = Lower(Style);
  // A style outside the plain list is appended as it stands. For the plain ones the name comes
  // from weight and slant instead, so "Oblique" and "Italic" both end in " Italic".
  if (std::find(std::begin(Plain), std::end(Plain), S) == std::end(Plain)) return Family + " " + Style;
  std::string Name = Family;
  if (Weight >= FC_WEIGHT_BOLD) Name += " Bold";
  if (Slant != FC_SLANT_ROMAN) Name += " Italic";
  return Name;
}

std::vector<std::pair<std::string, std::string>> ReadFaces() {
  std::map<std::string, std::string> Faces;
  // A configuration of our own, freed afterwards, leaves fontconfig's shared state alone.
  FcConfig* Config = FcInitLoadConfigAndFonts();
  if (!Config) return {};
  // An empty pattern matches every font in the configuration.
  FcPattern* Pattern = FcPatternCreate();
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* Set = FcFontList(Config, Pattern, Objects);
  for (int I = 0; Set && I < Set->nfont; ++I) {
    std::string File = GetString(Set->fonts[I], FC_FILE);
    std::string Ext = Extension(File);
    if (Ext != ".ttf" && Ext != ".ttc" && Ext != ".otf") continue;
    std::string Face = FaceName(Set->fonts[I]);
    if (Face.empty()) continue;
    // emplace keeps the first file found for a name and ignores later ones.
    Faces.emplace(Face + (Ext == ".otf" ? " (OpenType)" : " (TrueType)"), File);
  }
  if (Set) FcFontSetDestroy(Set);
  FcObjectSetDestroy(Objects);
  FcPatternDestroy(Pattern);
  FcConfigDestroy(Config);
  return {Faces.begin(), Faces.end()};
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& InstalledFontFaces() {
  static std::once_flag Once;
  static std::vector<std::pair<std::string, std::string>> Faces;
  // Faces is never changed after this, so the returned reference stays valid and can be read from
  // several threads.
  std::call_once(Once, [] { Faces = ReadFaces(); });
  return Faces;
}
