// The font folders and the named presets, built when the subsystem starts.
#include <filesystem>

#include "graphics/QuickFont.h"
#include "graphics/SharedLibraries.h"
#include "platform/system/WinKernel.h"
#include "platform/vcl/SysUtils.h"

void LoadFontCacheLibrary();
void UnloadFontCacheLibrary();

namespace {

// What the subsystem owns between start and end. Preset hands out plain pointers into Presets,
// which last until that preset is replaced or EndQuickFonts runs.
struct TQuickFontState {
  bool Started = false;
  std::vector<String> Folders;
  std::vector<std::unique_ptr<TQuickFont>> Presets;
};

TQuickFontState& State() {
  static TQuickFontState S;
  return S;
}

String WithDelimiter(String Folder) {
  // An empty folder stays empty; a delimiter would turn it into the root.
  if (!Folder.empty() && Folder.back() != '/' && Folder.back() != '\\') Folder += '/';
  return Folder;
}

void BuildFolders() {
  char Path[MAX_PATH + 1] = {};
  String System = SHGetSpecialFolderPath(nullptr, Path, CSIDL_FONTS, FALSE) ? String(Path) : String();
  // An unknown system folder still takes the first place, as an empty string, because other code
  // treats the front entry as the system's.
  State().Folders.push_back(WithDelimiter(System));
  // The host installation's own fonts; a relative folder would depend on the working folder.
  const String& Shared = SharedPaths().SharedDLLFolder;
  if (!Shared.empty()) State().Folders.push_back(Shared + "Artwork/Fonts/");
}

bool InFirstFolder(const char* File) {
  std::error_code Error;
  return !State().Folders.empty() && std::filesystem::is_regular_file(State().Folders.front() + File, Error);
}

}  // namespace

// Registers the presets in order of dependence: those made by From copy one that was added
// earlier. Make resolves a font file, From takes over all parameters of its source, and both then
// set the height.
void BuildQuickFontPresets() {
  bool Segoe = InFirstFolder("segoeui.ttf");
  auto Make = [](const char* Name, const String& File, float Height) {
    auto F = std::make_unique<TQuickFont>();
    F->SetName(File);
    // Written directly, since SetName would search for a font file named after the preset and lose
    // the path just resolved.
    F->FName = Name;
    F->SetHeight(Height);
    return F;
  };
  auto From = [](const char* Name, const char* Source, float Height) {
    auto F = std::make_unique<TQuickFont>();
    // The source must be registered already, or Assign is handed a null pointer.
    F->Assign(Preset(FindPreset(Source)));
    F->FName = Name;
    F->SetHeight(Height);
    return F;
  };
  // Weights, spacings and aspects below depend on this choice, so a change of face needs them
  // adjusted too.
  const String Sans = Segoe ? "segoeui" : "OpenSans-Regular";
  auto Add = [](std::unique_ptr<TQuickFont> F) { RegisterPreset(std::move(F)); };

  auto F = Make("P_SmallBold", Sans, 9);
  F->SetWeight(0.65f); F->SetXSpacing(0.65); Add(std::move(F));
  F = Make("P_Small", Sans, 9);
  F->SetWeight(0.1f); F->SetXSpacing(Segoe ? 0.1 : 0.3); Add(std::move(F));
  F = Make("P_Tiny", Segoe ? "segoeui" : "tahoma", 7);
  F->SetSharpness(1.5f); F->SetAspect(0.8f);
  F->SetWeight(Segoe ? 1.0f : 0.7f); F->SetXSpacing(Segoe ? 2 : 1.7); Add(std::move(F));
  F = From("P_Tiny2", "P_Tiny", 7);
  F->SetAspect(0.9f); Add(std::move(F));
  F = Make("P_Normal", Sans, 11);
  if (!Segoe) { F->SetWeight(-0.075f); F->SetAspect(0.96f); }
  Add(std::move(F));
  F = From("P_NormalLight", "P_Normal", 11);
  if (InFirstFolder("segoeuisl.ttf")) {
    // Only name and path change here; height and the other parameters from P_Normal stay. The
    // preset's name is then put back.
    F->SetName("segoeuisl");
    F->FName = "P_NormalLight";
  } else {
    F->SetWeight(-0.2f); F->SetXSpacing(-0.2);
  }
  Add(std::move(F));
  F = Make("P_NormalBold", Sans, 11);
  F->SetWeight(0.5f); F->SetXSpacing(0.5); if (!Segoe) F->SetAspect(0.96f);
  Add(std::move(F));
  Add(From("P_Large", "P_Normal", 13));
  Add(From("P_LargeBold", "P_NormalBold", 13));
  F = Make("P_TitleBar", Sans, 11);
  F->SetWeight(0.5f); F->SetXSpacing(0.5); if (!Segoe) F->SetAspect(0.96f);
  Add(std::move(F));
  Add(From("P_LargeTitleBar", "P_TitleBar", 13));
  F = Make("P_DigitWheel", "OpenSans-CondLight", 18);
  F->SetWeight(0.2f); F->SetXSpacing(0.2); Add(std::move(F));
  Add(Make("P_Monospaced", Segoe ? "consola" : "lucon", 11));
  // A name with an extension gets no ".ttf" added.
  F = Make("P_QvGlyphs", "QvGlyphsEx.qvfont", 16);
  // The option bits have no setter and mark no change, but a new font starts out changed, so its
  // first Acquire passes them.
  F->SetFilter(QFF_Sharper); F->SetHinting(QFH_Internal); F->FOptionBits = 0x20;
  Add(std::move(F));
  F = Make("P_WebSymbols", "WebSymbols-Regular.otf", 16);
  F->SetFilter(QFF_Sharper); F->SetHinting(QFH_Internal); F->FOptionBits = 0x120;
  Add(std::move(F));
}

void StartQuickFonts() {
  TQuickFontState& S = State();
  if (S.Started) return;
  // Set before the steps below, because FontFolders and the font constructor call this function
  // again while they run.
  S.Started = true;
  LoadFontCacheLibrary();
  BuildFolders();
  SystemFontTable();
  // Comes last, since preset names are resolved against the folders and the face table.
  BuildQuickFontPresets();
}

void EndQuickFonts() {
  TQuickFontState& S = State();
  // The presets release their font objects while the library is still loaded. Fonts owned
  // elsewhere see the new generation later and drop their object without touching it.
  S.Presets.clear();
  UnloadFontCacheLibrary();
  S.Folders.clear();
  S.Started = false;
}

const std::vector<String>& FontFolders() {
  StartQuickFonts();
  return State().Folders;
}

void AddFontFolder(const String& Folder) {
  StartQuickFonts();
  // Added at the end, so ResolvePath searches it before the older folders once the direct path has
  // failed.
  State().Folders.push_back(WithDelimiter(Folder));
}

// Does not start the subsystem; before the start no name is a preset.
int32_t FindPreset(const String& Name) {
  const auto& P = State().Presets;
  for (size_t I = 0; I < P.size(); ++I)
    if (SameText(P[I]->Name(), Name)) return int32_t(I);
  return -1;
}

TQuickFont* Preset(int32_t Index) {
  const auto& P = State().Presets;
  return Index >= 0 && size_t(Index) < P.size() ? P[size_t(Index)].get() : nullptr;
}

int32_t PresetCount() { return int32_t(State().Presets.size()); }

void RegisterPreset(std::unique_ptr<TQuickFont> Font) {
  if (!Font) return;
  int32_t Index = FindPreset(Font->Name());
  // Replacing in place keeps the index of each preset but frees the old font, so earlier pointers
  // to it become invalid.
  if (Index >= 0) State().Presets[size_t(Index)] = std::move(Font);
  else State().Presets.push_back(std::move(Font));
}
