// The font description used for all text: a face (preset, system face or font file) with
// continuous parameters, whose glyphs the font-cache library rasterises and caches.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fontcache/FontCacheApi.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"

class TControl;

enum TQFFilter : int16_t {
  QFF_None, QFF_Default, QFF_Sharper, QFF_Smoother, QFF_Greyscale, QFF_Blur,
  QFF_LightShadow, QFF_StrongShadow, QFF_Glow, QFF_OutGlow
};
VCL_ENUM_INFO(TQFFilter, "QFF_None", "QFF_Default", "QFF_Sharper", "QFF_Smoother",
              "QFF_Greyscale", "QFF_Blur", "QFF_LightShadow", "QFF_StrongShadow", "QFF_Glow",
              "QFF_OutGlow")

enum TQFHinting : int16_t { QFH_None, QFH_Default, QFH_Light, QFH_Internal, QFH_LCD };
VCL_ENUM_INFO(TQFHinting, "QFH_None", "QFH_Default", "QFH_Light", "QFH_Internal", "QFH_LCD")

class TQuickFont : public TPersistent {
  VCL_CLASS(TQuickFont, TPersistent)
public:
  // Name "arial", the path the first font folder + "arial.ttf", every default of the table.
  TQuickFont();
  // The same with Name cleared, so that the first UpdateFromFont takes the control's font.
  static std::unique_ptr<TQuickFont> CreateForControl(TControl* Control);
  ~TQuickFont() override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  float Height() const { return FHeight; }      // pixels per em, 1..1000
  void SetHeight(float Value);
  float Size() const { return FHeight / (4.0f / 3.0f); }  // points
  void SetSize(float Value);
  float Aspect() const { return FAspect; }
  void SetAspect(float Value);
  float Weight() const { return FWeight; }
  void SetWeight(float Value);
  float WeightAspect() const { return FWeightAspect; }
  void SetWeightAspect(float Value);
  float Italic() const { return FItalic; }
  void SetItalic(float Value);
  float Sharpness() const { return FSharpness; }
  void SetSharpness(float Value);
  TQFFilter Filter() const { return FFilter; }
  void SetFilter(TQFFilter Value);
  TQFHinting Hinting() const { return FHinting; }
  void SetHinting(TQFHinting Value);
  double XSpacing() const { return FXSpacing; }
  void SetXSpacing(double Value);
  double YSpacing() const { return FYSpacing; }
  void SetYSpacing(double Value);
  double MaxXSpacing() const { return FMaxXSpacing; }
  void SetMaxXSpacing(double Value);
  double YOffset() const { return FYOffset; }
  void SetYOffset(double Value);
  TColor Color() const { return FColor; }       // -1: the owner's platform font colour
  void SetColor(TColor Value);
  TNotifyEvent OnChange;

  const String& Path() const { return FPath; }  // the resolved font file
  uint32_t OptionBits() const { return FOptionBits; }
  bool Changed() const { return FChanged; }

  void Assign(TPersistent* Source) override;
  void AssignWithColor(TQuickFont* Source);
  void AssignFromFont(TFont* Font);
  void UpdateFromFont(TFont* Font);

  // Color (or the platform font's colour when unset) as 0xAARRGGBB with alpha 0xFF.
  uint32_t DIBColor() const;
  // The font object's reference height m in pixels; 0 without a font object.
  double EmHeight();
  // round(m) + ((round(m x 2.5 x Spacing) - round(m)) or 1): rows of one line.
  int32_t LineHeight(double Spacing);
  // Natural size of Text; bit 0 of Options: Width is the right edge alone.
  void MeasureText(const String& Text, double& Width, double& Height, uint32_t Flags,
                   uint32_t Options = 0);
  void MeasureTextInt(const String& Text, int32_t& Width, int32_t& Height, uint32_t Flags);

  // The font object for the current parameters (acquired first when changed); null when
  // the font-cache library or the font file is missing.
  TCachedFont* FontObject();
  void Acquire();

  // True when Name is a preset's (the stored form then keeps only Name and Color).
  bool IsPresetName() const;

private:
  friend void BuildQuickFontPresets();
  void ResetParameters();
  bool MeasureBox(const String& Text, uint32_t Flags, TTextRequest& Request);
  void Change();  // marks the font changed and raises OnChange
  void ReleaseFont();
  template <class V>
  void SetParam(V& Field, V Value);

  String FName = "arial";
  float FHeight = 16;
  float FAspect = 1;
  float FWeight = 0;
  float FWeightAspect = 0;
  float FItalic = 0;
  float FSharpness = 1;
  TQFFilter FFilter = QFF_Default;
  TQFHinting FHinting = QFH_Default;
  double FXSpacing = 0;
  double FYSpacing = 1;
  double FMaxXSpacing = 8;
  double FYOffset = 0;
  TColor FColor = -1;
  TColor FFontColor = clBlack;  // taken from the platform font while Color is unset
  String FPath;
  TCachedFont* FFont = nullptr;
  uint32_t FFontGeneration = 0;  // the library load FFont came from
  bool FChanged = true;
  uint32_t FOptionBits = 0;
};

// --- font registry (process-wide, built when the subsystem starts)

struct TFontRecord {
  String Face;
  String FileName;
  int32_t Style = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout
};
using TFontArray = std::vector<TFontRecord>;

enum : int32_t { fsrBold = 1, fsrItalic = 2, fsrUnderline = 4, fsrStrikeout = 8 };

// Loads the font-cache library, builds the font folders and the presets; once.
void StartQuickFonts();
// Frees the presets, unloads the library, clears the lists.
void EndQuickFonts();

// Folders end in the path delimiter: the system's fonts folder first.
const std::vector<String>& FontFolders();
void AddFontFolder(const String& Folder);

int32_t FindPreset(const String& Name);     // case-insensitive; -1 when none
TQuickFont* Preset(int32_t Index);
int32_t PresetCount();
// Adds Font (taking it), or replaces and frees a preset of the same name.
void RegisterPreset(std::unique_ptr<TQuickFont> Font);

// Table entries for one value of the fonts key ("Arial & Arial Bold (TrueType)" = file).
void AppendFontRecords(const String& ValueName, const String& File, TFontArray& Table);
// Read once from the settings store's fonts key.
const TFontArray& SystemFontTable();
// 0 unknown face, 1 exact, 2 nearest style.
int32_t FindFontFile(const String& Face, int32_t Style, String& File, int32_t& FoundStyle);
int32_t FindFontFile(const TFontArray& Table, const String& Face, int32_t Style, String& File,
                     int32_t& FoundStyle);

// The entry points of the loaded library (null members when it is missing).
struct TFontCacheEntries {
  TFontCacheAcquireFont AcquireFont = nullptr;
  TFontCacheCleanUp CleanUp = nullptr;
  TFontCacheGetStats GetStats = nullptr;
  TFontCacheAcquireShared AcquireSharedThreadBank = nullptr;
  TFontCacheAcquireShared AcquireSharedAnimTimer = nullptr;
};
const TFontCacheEntries& FontCacheEntries();
// Counts the library's loads; a font object from an earlier load must not be touched.
uint32_t FontCacheGeneration();

// Texts cross to the font cache as UTF-16.
std::u16string Utf8ToUtf16(const String& Text);
