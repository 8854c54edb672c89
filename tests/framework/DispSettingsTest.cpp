/*
 * Runs the display settings from stored values to the metrics the GUI uses. A test writes values
 * to the shared key, sets up a headless desktop or screen resolution, then calls InitDispMetrics
 * and reads the results through free functions. Those results, the hooks and the scaling veto are
 * shared by the whole process, so the fixture clears the key and drops remaining references around
 * each test. Values have to be stored before the first InitDispMetrics, which is when they are
 * read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/DispMetrics.h"
#include "platform/system/HeadlessTest.h"
#include "platform/system/WinSystem.h"

namespace {

// Writes the shared settings through the store, into hives of this test's own folder.
class DispSettings : public ::testing::Test {
protected:
  // Points both hives at a temporary folder before the first test runs. The folder is a static, so
  // it is made once even if the suite is set up again.
  static void SetUpTestSuite() {
    static const std::filesystem::path Folder = [] {
      // mkdtemp writes the final name over the X's, so this has to be a writable array; the path
      // copies it before the array goes away.
      char Template[] = "/tmp/trivane-dispsettings-XXXXXX";
      return std::filesystem::path(mkdtemp(Template));
    }();
    setenv("TRIVANE_USER_REG", (Folder / "user.reg").c_str(), 1);
    setenv("TRIVANE_MACHINE_REG", (Folder / "machine.reg").c_str(), 1);
  }

  void SetUp() override {
    HeadlessResetDisplays();
    ClearSettings();
    SetScalingVeto(nullptr);
  }

  // Initialisation is counted, and a test may end with references still held, so this loops until
  // the last one is gone. Otherwise the next InitDispMetrics would keep the old metrics.
  void TearDown() override {
    while (DispMetricsInitialized()) DoneDispMetrics();
    ClearSettings();
    HeadlessResetDisplays();
  }

  static void ClearSettings() {
    HKEY Key;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorvin\\Shared\\General", 0, KEY_ALL_ACCESS, &Key) != ERROR_SUCCESS)
      return;
    // Has to name each value the tests store; one left out would leak into later tests through the
    // hive.
    for (const char* Name : {"Input device type", "Fancy animations", "Smoothing factor", "Menu transparency",
                             "Main PPI", "Popups PPI", "Toolbars PPI", "Cursors PPI", "Rounded PPI", "True PPI",
                             "PPI flags"})
      RegDeleteValue(Key, Name);
    RegCloseKey(Key);
  }

  // Creates the key when it is missing. A failed ASSERT leaves only this helper: the failure is
  // recorded, but the calling test runs on.
  static void Set(const char* Name, DWORD Value) {
    HKEY Key;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Quorvin\\Shared\\General", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &Key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(Key, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof Value),
              ERROR_SUCCESS);
    RegCloseKey(Key);
  }

  // One monitor at the origin with no taskbar area taken off, and the same effective and raw
  // resolution.
  static void Desktop(int Width, int Height, UINT Dpi = 96) {
    THeadlessMonitor M;
    M.Bounds = RECT{0, 0, Width, Height};
    M.WorkArea = M.Bounds;
    M.Dpi = Dpi;
    M.RawDpi = Dpi;
    HeadlessSetMonitors({M});
  }

  // The order is unscaled, main, popups, toolbars, rounded; the expected lists below rely on it.
  static std::vector<int32_t> PPIs() {
    std::vector<int32_t> V;
    for (int K = dmkUnscaled; K <= dmkRounded; ++K) V.push_back(DispMetrics(TDispMetricsKind(K))->PPI);
    return V;
  }
};

TEST_F(DispSettings, MissingValuesTakeTheDefaults) {
  InitDispMetrics();
  EXPECT_EQ(PPIs(), (std::vector<int32_t>{96, 96, 96, 96, 96}));
  EXPECT_EQ(AnimationLevel(), 2);
  EXPECT_EQ(SmoothingTime(), 128);
  EXPECT_TRUE(MenuTransparencySetting());
  EXPECT_EQ(PPIFlags(), 1);
  EXPECT_EQ(CursorsPPI(), 96);
  EXPECT_EQ(InputDeviceType(), 0);
  EXPECT_TRUE(ScalingClippedMessage().empty());
}

TEST_F(DispSettings, ValuesAreReadFromTheSharedKey) {
  Set("Fancy animations", 3);
  Set("Smoothing factor", 64);
  Set("Menu transparency", 0);
  Set("PPI flags", 0);
  Set("Main PPI", 144);
  Set("Popups PPI", 120);
  Set("Cursors PPI", 192);
  Set("True PPI", 110);
  InitDispMetrics();
  // Toolbars default to main; rounded is main rounded to a multiple of 96: (144 + 48) div 96 x 96.
  EXPECT_EQ(PPIs(), (std::vector<int32_t>{96, 144, 120, 144, 192}));
  EXPECT_EQ(MainMetrics()->TruePPI, 110);
  EXPECT_EQ(AnimationLevel(), 3);
  EXPECT_EQ(SmoothingTime(), 64);
  EXPECT_FALSE(MenuTransparencySetting());
  EXPECT_EQ(MenuTransparencyLevel(), 0);
  EXPECT_EQ(PPIFlags(), 0);
  EXPECT_EQ(CursorsPPI(), 192);
  // The 0 read from the key stays in the process-wide flags, so the default is put back for tests
  // that do not initialise.
  SetPPIFlags(1);
}

TEST_F(DispSettings, RoundedResolutionOfItsOwn) {
  Set("Main PPI", 120);
  Set("Rounded PPI", 250);  // (250 + 48) div 96 x 96 = 288
  InitDispMetrics();
  EXPECT_EQ(RoundedMetrics()->PPI, 288);
  EXPECT_EQ(MainMetrics()->PPI, 120);
}

TEST_F(DispSettings, UnsetMainTakesTheScreenResolution) {
  HeadlessSetScreenDpi(120);
  InitDispMetrics();
  // Popups and toolbars follow main; rounded is (120 + 48) div 96 x 96 = 96.
  EXPECT_EQ(PPIs(), (std::vector<int32_t>{96, 120, 120, 120, 96}));
}

TEST_F(DispSettings, SmallDesktopClipsTheResolutions) {
  Desktop(1024, 768);  // limit 768 x 96 div 512 = 144
  Set("Main PPI", 192);
  Set("Popups PPI", 120);
  InitDispMetrics();
  EXPECT_EQ(MainMetrics()->PPI, 144);
  EXPECT_EQ(PopupMetrics()->PPI, 120);
  // Unset toolbars follow main and end at the same clipped 144, while popups at 120 are under the
  // limit and stay.
  EXPECT_EQ(ToolbarMetrics()->PPI, 144);
  EXPECT_EQ(ScalingClippedMessage(), "The GUI scaling factor has been clipped for safety on this desktop.");
  DoneDispMetrics();
  EXPECT_FALSE(DispMetricsInitialized());
  EXPECT_TRUE(ScalingClippedMessage().empty());
}

TEST_F(DispSettings, ApplyResolutionsAtRunTime) {
  Desktop(1920, 1080);  // limit 202
  InitDispMetrics();
  // A zero popup resolution takes main's 168. Rounded follows main too: (168 + 48) div 96 x 96 =
  // 192.
  ApplyResolutions(168, 0, 240, 0, 0);
  EXPECT_EQ(PPIs(), (std::vector<int32_t>{96, 168, 168, 192, 192}));
  EXPECT_EQ(ScalingClippedMessage(), SScalingClipped);  // 240 toolbars cut to 202, then 192
  EXPECT_EQ(MetricsForPPI(150)->PPI, 144);
  // 140 and 150 both round to six quarter steps, 144.
  EXPECT_EQ(MetricsForPPI(144), MetricsForPPI(140));  // one object per rounded resolution
}

TEST_F(DispSettings, VetoSkipsTheScreenPass) {
  // The screen pass alone would clip: screen 192 on a 600-pixel desktop (limit 112).
  Desktop(800, 600);
  HeadlessSetScreenDpi(192);
  Set("Main PPI", 96);
  Set("Popups PPI", 96);
  Set("Toolbars PPI", 96);
  // A veto that returns false skips the pass. The three stored values are within the limit, so no
  // other clipping can set the message.
  SetScalingVeto([] { return false; });
  InitDispMetrics();
  EXPECT_TRUE(ScalingClippedMessage().empty());
  // The last reference has to go first, or the next InitDispMetrics would only count and not run
  // the screen pass.
  DoneDispMetrics();
  SetScalingVeto(nullptr);
  InitDispMetrics();
  EXPECT_EQ(ScalingClippedMessage(), SScalingClipped);
  // The screen pass raises the message but leaves the stored main resolution alone.
  EXPECT_EQ(MainMetrics()->PPI, 96);
}

TEST_F(DispSettings, TrueResolutionFromTheFirstMonitor) {
  // Half the sum of the effective resolutions when above 193, else 96, at most 400.
  const std::pair<UINT, int32_t> Cases[] = {{144, 144}, {96, 96}, {480, 400}};
  for (auto [Dpi, True] : Cases) {
    Desktop(3840, 2160, Dpi);
    InitDispMetrics();
    EXPECT_EQ(MonitorTruePPI(), True) << Dpi;
    EXPECT_EQ(MainMetrics()->TruePPI, True) << Dpi;
    DoneDispMetrics();
  }
}

TEST_F(DispSettings, InitialisationIsReferenceCounted) {
  InitDispMetrics();
  TDispMetrics* Main = MainMetrics();
  InitDispMetrics();
  DoneDispMetrics();
  EXPECT_TRUE(DispMetricsInitialized());
  // The same object shows that the second initialisation only added a reference.
  EXPECT_EQ(MainMetrics(), Main);
  DoneDispMetrics();
  EXPECT_FALSE(DispMetricsInitialized());
}

// Counters are global because the hook lambdas capture nothing.
int GApplied, GCursors, GDevice;

TEST_F(DispSettings, HooksAndTheInputDeviceType) {
  GApplied = GCursors = GDevice = 0;
  TMetricsHook Applied = [] { ++GApplied; }, Cursors = [] { ++GCursors; }, Device = [] { ++GDevice; };
  AddMetricsHook(meResolutionsApplied, Applied);
  AddMetricsHook(meResolutionsApplied, Applied);  // registered once
  AddMetricsHook(meCursorsReload, Cursors);
  AddMetricsHook(meInputDeviceChanged, Device);
  Set("Input device type", 1);
  Set("Main PPI", 192);
  InitDispMetrics();
  EXPECT_EQ(InputDeviceType(), 1);
  EXPECT_EQ(GCursors, 1);  // once, at the end of initialisation
  EXPECT_EQ(DragThreshold(), 24);  // touch variant, scaled by the main metrics
  EXPECT_EQ(HitMargin(), 12);
  // Initialisation may apply resolutions more than once, so later checks count from here.
  int Applied0 = GApplied, Device0 = GDevice;
  EXPECT_GE(Applied0, 1);

  SetInputDeviceType(0);
  EXPECT_EQ(GCursors, 2);
  EXPECT_EQ(GDevice, Device0 + 1);
  EXPECT_EQ(HitMargin(), 0);
  EXPECT_EQ(DragThreshold(), GetSystemMetrics(SM_CXDRAG) > 0 ? GetSystemMetrics(SM_CXDRAG) : 8);
  SetInputDeviceType(0);  // unchanged: nothing happens
  EXPECT_EQ(GDevice, Device0 + 1);
  // With false as second argument the type changes without a cursor reload. It also brings back
  // the touch variant that the threshold of 12 below depends on.
  SetInputDeviceType(1, false);
  EXPECT_EQ(GCursors, 2);

  ApplyResolutions(96, 0, 0, 0, 0);
  // Goes up by one, not two, which proves the double registration was merged.
  EXPECT_EQ(GApplied, Applied0 + 1);
  EXPECT_EQ(DragThreshold(), 12);  // re-applied at the new resolution
  // Hooks stay registered beyond the test, so they are taken out here; one removal is enough for
  // the hook added twice.
  RemoveMetricsHook(meResolutionsApplied, Applied);
  RemoveMetricsHook(meCursorsReload, Cursors);
  RemoveMetricsHook(meInputDeviceChanged, Device);
  ApplyResolutions(96, 0, 0, 0, 0);
  EXPECT_EQ(GApplied, Applied0 + 1);
}

// Opens the key itself because Set writes only DWORD values. The name exists but holds the string
// "9", and the type alone makes it count as missing.
TEST_F(DispSettings, NonIntegerValuesTakeTheDefault) {
  HKEY Key;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Quorvin\\Shared\\General", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &Key, nullptr),
            ERROR_SUCCESS);
  const char Text[] = "9";
  RegSetValueEx(Key, "Fancy animations", 0, REG_SZ, reinterpret_cast<const BYTE*>(Text), sizeof Text);
  RegCloseKey(Key);
  InitDispMetrics();
  EXPECT_EQ(AnimationLevel(), 2);
}

// The level needs both the setting and a non-zero animation level; either one switched off gives
// 0.
TEST_F(DispSettings, MenuTransparencyWithoutComposition) {
  InitDispMetrics();
  SetMenuTransparencySetting(true);
  SetAnimationLevel(2);
  EXPECT_EQ(MenuTransparencyLevel(), 1);  // the headless system offers no composition
  SetAnimationLevel(0);
  EXPECT_EQ(MenuTransparencyLevel(), 0);
  SetAnimationLevel(2);
  SetMenuTransparencySetting(false);
  EXPECT_EQ(MenuTransparencyLevel(), 0);
  SetMenuTransparencySetting(true);
}

} // namespace
