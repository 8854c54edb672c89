// TQuickFont: setters, presets, platform fonts, the face table and line heights.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "graphics/QuickFont.h"
#include "tests/graphics/QuickFontTestEnv.h"

namespace {

// Checks how a font object turns names, sizes and platform fonts into a file and a set of metrics.
// SetName looks for a preset first and copies its settings, otherwise it resolves a file in the
// font folders. The environment registered here is owned by googletest and starts the font library
// before the first test, which the presets and measurements rely on. Presets live in one table
// shared by the whole process, so a test that alters one has to put it back.
[[maybe_unused]] auto* const Env = ::testing::AddGlobalTestEnvironment(new QuickFontEnvironment);

// Receiver for OnChange. It counts the calls, so a test can tell a notified change from a silent
// one and spot a double notification.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

TEST(QuickFont, DefaultsAndSetterRules) {
  TQuickFont F;
  EXPECT_EQ(F.Name(), "arial");
  EXPECT_EQ(F.Path(), FontFolders().front() + "arial.ttf");
  EXPECT_FLOAT_EQ(F.Height(), 16);
  // Size is in points and height in pixels at 96 per inch: 16 * 72 / 96 = 12. Setting one moves
  // the other.
  EXPECT_FLOAT_EQ(F.Size(), 12);
  EXPECT_EQ(F.Color(), -1);
  EXPECT_DOUBLE_EQ(F.MaxXSpacing(), 8);
  F.SetSize(12);
  EXPECT_FLOAT_EQ(F.Height(), 16);
  // The sign is dropped, so -20 means 20. Too large a height is cut to 1000 below.
  F.SetHeight(-20);
  EXPECT_FLOAT_EQ(F.Height(), 20);
  F.SetHeight(5000);
  EXPECT_FLOAT_EQ(F.Height(), 1000);
  // The sign is dropped here as well, then 1 * 4 / 3 gives the height.
  F.SetSize(-1);
  EXPECT_FLOAT_EQ(F.Height(), 4.0f / 3.0f);
  // Unlike height and size, a negative value is raised to zero and not mirrored.
  F.SetWeightAspect(-3);
  EXPECT_FLOAT_EQ(F.WeightAspect(), 0);
}

TEST(QuickFont, ChangesMarkAndNotify) {
  TQuickFont F;
  TChangeCounter C;
  F.OnChange = TNotifyEvent(&C, &TChangeCounter::Changed);
  // Acquire clears the changed mark, which gives the checks below a known start.
  F.Acquire();
  EXPECT_FALSE(F.Changed());
  F.SetHeight(16);  // unchanged: nothing
  EXPECT_EQ(C.Count, 0);
  F.SetWeight(0.5f);
  EXPECT_EQ(C.Count, 1);
  EXPECT_TRUE(F.Changed());
  // Clears the mark left by SetWeight. Without this, the check after SetColor could not show that
  // a colour leaves it alone.
  F.Acquire();
  F.SetColor(0x123456);
  EXPECT_EQ(C.Count, 2);
  EXPECT_FALSE(F.Changed());  // a colour needs no new font object
  // The font colour keeps red in its low byte and the bitmap colour keeps blue there, so 0x123456
  // turns into 563412 with full alpha added.
  EXPECT_EQ(F.DIBColor(), 0xFF563412u);
}

TEST(QuickFont, PresetsByNameWithoutCase) {
  // A fatal check, because the index is passed on to Preset further down.
  ASSERT_GE(FindPreset("P_Normal"), 0);
  EXPECT_EQ(FindPreset("p_normal"), FindPreset("P_Normal"));
  EXPECT_EQ(FindPreset("P_Nothing"), -1);
  TQuickFont F;
  F.SetName("p_normal");
  TQuickFont* P = Preset(FindPreset("P_Normal"));
  // The name takes the spelling of the preset and not the one passed in.
  EXPECT_EQ(F.Name(), "P_Normal");
  EXPECT_EQ(F.Path(), P->Path());
  EXPECT_FLOAT_EQ(F.Height(), 11);
  EXPECT_FLOAT_EQ(F.Aspect(), P->Aspect());
  // The stored form keeps only the name and the colour of a preset font.
  TClass Info = TQuickFont::StaticClass();
  for (const char* Prop : {"Height", "Weight", "XSpacing", "Filter", "Size"})
    EXPECT_FALSE(Info->FindProp(Prop)->IsStored(&F)) << Prop;
  EXPECT_TRUE(Info->FindProp("Name")->IsStored(&F));
  EXPECT_TRUE(Info->FindProp("Color")->IsStored(&F));
  TQuickFont G;
  G.SetName("OpenSans-CondLight");
  EXPECT_TRUE(Info->FindProp("Height")->IsStored(&G));
  // Size follows from Height, so it is not stored even for a font that is no preset.
  EXPECT_FALSE(Info->FindProp("Size")->IsStored(&G));
}

TEST(QuickFont, PresetTable) {
  // Without segoeui.ttf in the fonts folder every preset takes its second file.
  struct TCase {
    const char* Name;
    const char* File;
    float Height, Weight, Aspect;
    double XSpacing;
  } Cases[] = {
      {"P_SmallBold", "OpenSans-Regular.ttf", 9, 0.65f, 1, 0.65},
      {"P_Small", "OpenSans-Regular.ttf", 9, 0.1f, 1, 0.3},
      {"P_Tiny", "tahoma.ttf", 7, 0.7f, 0.8f, 1.7},
      {"P_Tiny2", "tahoma.ttf", 7, 0.7f, 0.9f, 1.7},
      {"P_Normal", "OpenSans-Regular.ttf", 11, -0.075f, 0.96f, 0},
      {"P_NormalLight", "OpenSans-Regular.ttf", 11, -0.2f, 0.96f, -0.2},
      {"P_NormalBold", "OpenSans-Regular.ttf", 11, 0.5f, 0.96f, 0.5},
      {"P_Large", "OpenSans-Regular.ttf", 13, -0.075f, 0.96f, 0},
      {"P_LargeBold", "OpenSans-Regular.ttf", 13, 0.5f, 0.96f, 0.5},
      {"P_TitleBar", "OpenSans-Regular.ttf", 11, 0.5f, 0.96f, 0.5},
      {"P_LargeTitleBar", "OpenSans-Regular.ttf", 13, 0.5f, 0.96f, 0.5},
      {"P_DigitWheel", "OpenSans-CondLight.ttf", 18, 0.2f, 1, 0.2},
      {"P_Monospaced", "lucon.ttf", 11, 0, 1, 0},
      {"P_QvGlyphs", "QvGlyphsEx.qvfont", 16, 0, 1, 0},
      {"P_WebSymbols", "WebSymbols-Regular.otf", 16, 0, 1, 0},
  };
  // The expected files below hold only under this condition, so the test stops early where the
  // font is present.
  ASSERT_FALSE(std::filesystem::exists(FontFolders().front() + "segoeui.ttf"));
  // Rows are matched to presets by index. A preset that is added or moved needs the same change in
  // this table.
  ASSERT_EQ(PresetCount(), int32_t(std::size(Cases)));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    TQuickFont* P = Preset(int32_t(I));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Name(), C.Name);
    EXPECT_EQ(std::filesystem::path(P->Path()).filename().string(), C.File) << C.Name;
    EXPECT_FLOAT_EQ(P->Height(), C.Height) << C.Name;
    EXPECT_FLOAT_EQ(P->Weight(), C.Weight) << C.Name;
    EXPECT_FLOAT_EQ(P->Aspect(), C.Aspect) << C.Name;
    EXPECT_DOUBLE_EQ(P->XSpacing(), C.XSpacing) << C.Name;
  }
  TQuickFont* Glyphs = Preset(FindPreset("P_QvGlyphs"));
  EXPECT_EQ(Glyphs->OptionBits(), 0x20u);
  EXPECT_EQ(Glyphs->Filter(), QFF_Sharper);
  EXPECT_EQ(Glyphs->Hinting(), QFH_Internal);
  EXPECT_EQ(Preset(FindPreset("P_WebSymbols"))->OptionBits(), 0x120u);
  EXPECT_FLOAT_EQ(Preset(FindPreset("P_Tiny"))->Sharpness(), 1.5f);
}

TEST(QuickFont, RegisterPresetReplacesByName) {
  int32_t Count = PresetCount();
  auto Mine = std::make_unique<TQuickFont>();
  Mine->SetName("P_DigitWheel");  // a copy of the preset, under its name
  Mine->SetHeight(30);
  // Taken before the move, as Mine is null afterwards and the table holds the object.
  TQuickFont* Registered = Mine.get();
  RegisterPreset(std::move(Mine));
  EXPECT_EQ(Preset(FindPreset("P_DigitWheel")), Registered);
  // The new font takes over the slot of the old one, so the count and the indexes of the others
  // stay as they were.
  EXPECT_EQ(PresetCount(), Count);
  EXPECT_FLOAT_EQ(Preset(FindPreset("P_DigitWheel"))->Height(), 30);
  // Restores the height that PresetTable expects, in case that test runs later in the same
  // process.
  Preset(FindPreset("P_DigitWheel"))->SetHeight(18);
}

TEST(QuickFont, NameResolution) {
  TQuickFont F;
  // A name without an extension gets ".ttf" added, while the next name already has one and is used
  // as it is.
  F.SetName("OpenSans-CondLight");
  EXPECT_EQ(F.Path(), FontFolders().front() + "OpenSans-CondLight.ttf");
  EXPECT_EQ(F.Name(), "OpenSans-CondLight");
  F.SetName("Italianno-Regular.ttf");
  EXPECT_EQ(F.Path(), FontFolders().front() + "Italianno-Regular.ttf");
  // A file that exists nowhere keeps the candidate of the first folder.
  F.SetName("NoSuchFace");
  EXPECT_EQ(F.Path(), FontFolders().front() + "NoSuchFace.ttf");
  // A file found only in a later folder.
  namespace fs = std::filesystem;
  fs::path Extra = fs::temp_directory_path() / ("trivane-extra-fonts-" + std::to_string(getpid()));
  fs::create_directories(Extra);
  // Stored under a name the first folder lacks, so that only the search through the later folders
  // can find it.
  fs::copy_file(FontFolders().front() + "OpenSans-Regular.ttf", Extra / "Extra.ttf",
                fs::copy_options::overwrite_existing);
  AddFontFolder(Extra.string());
  // A folder given without a trailing slash is stored with one, because file names are appended
  // directly.
  EXPECT_EQ(FontFolders().back(), Extra.string() + "/");
  F.SetName("Extra");
  EXPECT_EQ(F.Path(), (Extra / "Extra.ttf").string());
  // Only the files go away. The folder stays in the list, at its end, where it does not disturb
  // tests that use the first one.
  fs::remove_all(Extra);
}

TEST(QuickFont, PlatformFontsMapToPresets) {
  // Some faces are replaced by presets with heights of their own, such as Tahoma 10 by P_Small at
  // 9. Segoe UI keeps a file name but has its height adjusted, 12 to 13 and 10 to 9. Verdana
  // passes through unchanged.
  struct TCase {
    const char* Face;
    int Height;
    bool Bold;
    const char* Name;
    float ResultHeight;
  } Cases[] = {
      {"Tahoma", 11, false, "P_Normal", 11},
      {"Tahoma", 9, true, "P_SmallBold", 9},
      {"Tahoma", 10, false, "P_Small", 9},
      {"MS Sans Serif", 16, false, "P_Normal", 11},
      {"Arial", 12, true, "P_NormalBold", 11},
      {"Segoe UI", 12, false, "segoeui", 13},
      {"Segoe UI", 10, false, "segoeui", 9},
      {"Verdana", 14, false, "Verdana", 14},
  };
  for (const TCase& C : Cases) {
    TFont Font;
    Font.SetName(C.Face);
    // A negative height in a platform font gives the character height without the internal
    // leading, and its absolute value is what the mapping works from.
    Font.SetHeight(-C.Height);
    if (C.Bold) Font.SetStyle(TFontStyles{fsBold});
    Font.SetColor(0x00332211);
    TQuickFont Q;
    Q.AssignFromFont(&Font);
    EXPECT_EQ(Q.Name(), C.Name) << C.Face << " " << C.Height;
    EXPECT_FLOAT_EQ(Q.Height(), C.ResultHeight) << C.Face << " " << C.Height;
    EXPECT_EQ(Q.Color(), 0x00332211) << C.Face;
  }
  TFont Plain;
  Plain.SetName("Verdana");
  Plain.SetHeight(-14);
  TQuickFont Q;
  Q.AssignFromFont(&Plain);
  EXPECT_FLOAT_EQ(Q.Aspect(), 0.96f);  // not bold
  // The same Q is assigned again, so the aspect must change back from 0.96 to 1 and not linger
  // from the plain font.
  Plain.SetStyle(TFontStyles{fsBold, fsItalic});
  Q.AssignFromFont(&Plain);
  EXPECT_FLOAT_EQ(Q.Weight(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Q.Italic(), 0.5f);
  EXPECT_FLOAT_EQ(Q.Aspect(), 1);
}

TEST(QuickFont, UpdateFromFont) {
  TFont Font;
  Font.SetName("Tahoma");
  Font.SetHeight(-11);
  Font.SetColor(0x000000FF);
  // A font made for a control starts without a name, and that is what lets the first update take
  // over everything.
  auto Control = TQuickFont::CreateForControl(nullptr);
  EXPECT_EQ(Control->Name(), "");
  Control->UpdateFromFont(&Font);
  EXPECT_EQ(Control->Name(), "P_Normal");  // the first update takes the whole font
  TQuickFont Q;
  // A null font must be accepted without harm.
  Q.UpdateFromFont(nullptr);
  Q.UpdateFromFont(&Font);
  EXPECT_EQ(Q.Name(), "arial");            // named fonts take only the colour
  // The own colour stays at -1, meaning none set. DIBColor then falls back to the colour of the
  // platform font, where 0x000000FF is red.
  EXPECT_EQ(Q.Color(), -1);
  EXPECT_EQ(Q.DIBColor(), 0xFFFF0000u);
}

TEST(QuickFont, FontTableFromRegistryValues) {
  TFontArray T;
  // One registry value can name several faces joined by "&". This one yields two records with the
  // same file, which is how four accepted values make five records.
  AppendFontRecords("Arial & Arial Bold (TrueType)", "arial.ttf", T);
  AppendFontRecords("Segoe UI Bold Italic (TrueType)", "segoeuiz.ttf", T);
  AppendFontRecords("Segoe UI (TrueType)", "segoeui.ttf", T);
  AppendFontRecords("Fixedsys (VGA res)", "vgafix.fon", T);      // no outline font
  AppendFontRecords("Courier (TrueType)", "cour.fon", T);         // wrong extension
  // The extension is compared without case, and a full path is as welcome as a bare name.
  AppendFontRecords("Noto Sans (OpenType)", "/usr/share/fonts/NotoSans.OTF", T);
  ASSERT_EQ(T.size(), 5u);
  EXPECT_EQ(T[0].Face, "Arial");
  EXPECT_EQ(T[0].Style, 0);
  EXPECT_EQ(T[1].Face, "Arial");
  EXPECT_EQ(T[1].Style, fsrBold);
  EXPECT_EQ(T[1].FileName, "arial.ttf");
  EXPECT_EQ(T[2].Style, fsrBold | fsrItalic);
  EXPECT_EQ(T[4].Face, "Noto Sans");

  // Result 1 means the exact style was found, 2 that another style of the face stands in, and 0
  // that the face is absent.
  struct TCase {
    const char* Face;
    int32_t Style;
    int32_t Result;
    const char* File;
  } Cases[] = {
      {"Arial", fsrBold, 1, "arial.ttf"},
      {"Segoe UI", fsrBold | fsrItalic, 1, "segoeuiz.ttf"},
      {"Segoe UI", fsrItalic, 2, "segoeui.ttf"},   // no one-bit match: the plain face
      {"Segoe UI", fsrBold, 2, "segoeui.ttf"},
      {"Arial", fsrItalic, 2, "arial.ttf"},         // Arial Bold has as many style bits
      {"Tahoma", 0, 0, ""},
  };
  for (const TCase& C : Cases) {
    String File;
    int32_t Found = -1;
    EXPECT_EQ(FindFontFile(T, C.Face, C.Style, File, Found), C.Result) << C.Face << C.Style;
    // The file name is compared only when a face was found.
    if (C.Result) {
      EXPECT_EQ(File, C.File) << C.Face << C.Style;
    }
  }
}

TEST(QuickFont, LineHeight) {
  TQuickFont F;
  F.SetName("P_Normal");
  ASSERT_GT(F.EmHeight(), 0);
  // Includes a fractional height, as rounding is where the parity rule could break.
  for (float H : {7.0f, 9.0f, 11.0f, 12.5f, 13.0f, 16.0f, 18.0f, 30.0f}) {
    F.SetHeight(H);
    double M = F.EmHeight();
    int32_t A = int32_t(std::lrint(M)), L = F.LineHeight(1);
    // round(m) plus an odd number of rows: round(2.5 m) made odd relative to round(m).
    EXPECT_EQ((L - A) % 2, 1) << H;
    // Rounding may move the result by 0.5 and the parity step by 1 more, so 1.6 just covers both.
    EXPECT_NEAR(L, M * 2.5, 1.6) << H;
    EXPECT_GT(F.LineHeight(1.25), L) << H;
  }
}

TEST(QuickFont, MeasureText) {
  TQuickFont F;
  F.SetName("P_Normal");
  double W = 0, H = 0;
  F.MeasureText("Trivane", W, H, tfCenter | tfVCenter);
  EXPECT_GT(W, 25);
  EXPECT_LT(W, 60);
  EXPECT_GT(H, 11);
  int32_t IW = 0, IH = 0;
  F.MeasureTextInt("Trivane", IW, IH, 0);
  // The width is rounded up so that the text fits, and the tiny subtraction keeps floating point
  // noise from adding a pixel. The height is rounded to the nearest.
  EXPECT_EQ(IW, int32_t(std::ceil(W - 1e-12)));
  EXPECT_EQ(IH, int32_t(std::lrint(H)));
  double W2 = 0;
  F.SetXSpacing(1);
  F.MeasureText("Trivane", W2, H, 0);
  // Seven letters have six gaps, and the preset starts with a spacing of 0, so a spacing of 1 adds
  // exactly 6.
  EXPECT_NEAR(W2 - W, 6, 1e-9);
}

}  // namespace
