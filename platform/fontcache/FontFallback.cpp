/*
 * Turns a font path into one that can be opened: an existing file keeps its path, and a missing
 * one is replaced according to its file name. The stem is split into a family prefix and a style
 * suffix, which together give a family, weight and slant. A plain upright sans face is first
 * sought in the directory of the missing file; whatever is still unresolved goes to fontconfig. An
 * empty result means that nothing was found.
 */
#include "platform/fontcache/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

namespace {

struct TFaceHint {
  const char* Family;
  int Weight;
  int Slant;
};

std::string Lower(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return char(std::tolower(C)); });
  return S;
}

// Windows file names are a family stem and a short style suffix ("arialbd", "segoeuiz").
TFaceHint HintFor(const std::string& Stem) {
  static const struct { const char* Stem; const char* Family; } Families[] = {
      {"segoeui", "Open Sans"}, {"tahoma", "Open Sans"}, {"arial", "Open Sans"},
      {"verdana", "Open Sans"}, {"calibri", "Open Sans"}, {"consola", "monospace"},
      {"lucon", "monospace"}, {"cour", "monospace"}, {"times", "serif"}, {"georgia", "serif"}};
  TFaceHint Hint{"Open Sans", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN};
  std::string Suffix;
  for (const auto& F : Families)
    if (Stem.rfind(F.Stem, 0) == 0) {
      Hint.Family = F.Family;
      // "arialbd" leaves "bd" and becomes bold; "segoeuiz" leaves "z" and becomes bold italic. A
      // suffix that the tests below do not list stays regular and upright.
      Suffix = Stem.substr(std::string(F.Stem).size());
      break;
    }
  if (Suffix == "b" || Suffix == "bd" || Suffix == "z" || Suffix == "bi") Hint.Weight = FC_WEIGHT_BOLD;
  if (Suffix == "l" || Suffix == "sl") Hint.Weight = FC_WEIGHT_LIGHT;
  if (Suffix == "i" || Suffix == "z" || Suffix == "bi") Hint.Slant = FC_SLANT_ITALIC;
  return Hint;
}

// A configuration of our own, so that freeing it at unload touches no one else's.
struct TFontConfig {
  FcConfig* Config = FcInitLoadConfigAndFonts();
  ~TFontConfig() {
    if (Config) FcConfigDestroy(Config);
  }
};

FcConfig* Config() {
  static TFontConfig C;
  return C.Config;
}

std::string Match(const TFaceHint& Hint) {
  FcConfig* C = Config();
  if (!C) return "";
  FcPattern* Pattern = FcPatternCreate();
  FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Hint.Family));
  FcPatternAddInteger(Pattern, FC_WEIGHT, Hint.Weight);
  FcPatternAddInteger(Pattern, FC_SLANT, Hint.Slant);
  FcPatternAddBool(Pattern, FC_SCALABLE, FcTrue);
  // Both substitutions have to fill in the pattern before FcFontMatch, which expects the
  // configuration's rules and the defaults to be applied already.
  FcConfigSubstitute(C, Pattern, FcMatchPattern);
  FcDefaultSubstitute(Pattern);
  FcResult Result;
  FcPattern* Found = FcFontMatch(C, Pattern, &Result);
  std::string File;
  FcChar8* Name = nullptr;
  // Name points into Found, so the text is copied to File before the pattern is destroyed.
  if (Found && FcPatternGetString(Found, FC_FILE, 0, &Name) == FcResultMatch)
    File = reinterpret_cast<const char*>(Name);
  if (Found) FcPatternDestroy(Found);
  FcPatternDestroy(Pattern);
  return File;
}

}  // namespace

std::string NearestInstalledFace(const std::string& Path) {
  std::error_code Error;
  std::filesystem::path P(Path);
  if (std::filesystem::is_regular_file(P, Error)) return Path;
  // A face installed beside the missing one wins over the system's choice.
  TFaceHint Hint = HintFor(Lower(P.stem().string()));
  // The neighbouring file is a regular upright face, so bold, light and italic requests skip it.
  if (std::string(Hint.Family) == "Open Sans" && Hint.Weight == FC_WEIGHT_REGULAR && Hint.Slant == FC_SLANT_ROMAN) {
    std::filesystem::path Beside = P.parent_path() / "OpenSans-Regular.ttf";
    if (std::filesystem::is_regular_file(Beside, Error)) return Beside.string();
  }
  return Match(Hint);
}
