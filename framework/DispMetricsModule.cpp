// The process-wide display metrics, the shared settings and the resolution rules.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "framework/DispMetrics.h"
#include "platform/system/WinSystem.h"
#include "util/SystemEntries.h"

namespace {

constexpr const char* SGeneralKey = "Software\\Quorvin\\Shared\\General";
constexpr int32_t KindCount = 5;

// The object outlives the counted module life. DoneDispMetrics empties the metrics, the dictionary
// and the clip message, while hooks and the form updater stay registered for a later
// initialisation.
struct TModule {
  int32_t RefCount = 0;
  std::unique_ptr<TDispMetrics> Metrics[KindCount];
  std::map<int32_t, std::unique_ptr<TDispMetrics>> Dictionary;
  String ClipMessage;
  int32_t MonitorTruePPI = 0;
  int32_t CursorsPPI = 96;
  // Indexed directly by TMetricsEvent, so a new event needs a larger array.
  std::vector<TMetricsHook> Hooks[4];
  TFormMetricsUpdater FormUpdater = nullptr;
};

// Created on first use, so hooks can be added before InitDispMetrics and even from static
// initialisers elsewhere.
TModule& Module() {
  static TModule M;
  return M;
}

// Settings hold their values across module life; they start at their defaults.
int32_t GAnimationLevel = 2;
int32_t GSmoothingTime = 128;
bool GMenuTransparency = true;
TScalingVeto GVeto = nullptr;
int32_t GInputDeviceType = -1; // none applied yet
int32_t GDefaultInputDeviceType = 0;
int32_t GDragThreshold = 4;
int32_t GHitMargin = 0;

void Notify(TMetricsEvent Event) {
  // A copy: a hook may remove itself.
  std::vector<TMetricsHook> Hooks = Module().Hooks[Event];
  for (TMetricsHook H : Hooks) H();
}

// A missing device context counts as 0, which the lower limit turns into 96.
int32_t ScreenPPI() {
  HDC DC = GetDC(nullptr);
  int32_t PPI = DC ? GetDeviceCaps(DC, LOGPIXELSY) : 0;
  if (DC) ReleaseDC(nullptr, DC);
  return std::max(96, PPI);
}

// The first monitor's effective resolution: half the sum of both axes when above 193,
// else 96, at most 400; 0 when the platform offers no per-monitor resolution.
int32_t FindMonitorTruePPI() {
  auto GetDpi = SystemEntries().GetDpiForMonitor;
  if (!GetDpi) return 0;
  HMONITOR Monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  UINT X = 0, Y = 0;
  if (!Monitor || GetDpi(Monitor, MDT_EFFECTIVE_DPI, &X, &Y) != S_OK) return 0;
  // Widened to 64 bits so that adding the two axes cannot wrap.
  int64_t Sum = int64_t(X) + Y;
  return int32_t(std::min<int64_t>(Sum > 193 ? Sum / 2 : 96, 400));
}

// An integer of the shared settings key; Default when the key or value is missing or not
// an integer.
int32_t ReadSetting(HKEY Key, const char* Name, int32_t Default) {
  if (!Key) return Default;
  DWORD Type = 0, Value = 0, Size = sizeof(Value);
  // The type and size are checked as well as the result, because a short string could also fit
  // into the four bytes.
  if (RegQueryValueEx(Key, Name, nullptr, &Type, reinterpret_cast<BYTE*>(&Value), &Size) != ERROR_SUCCESS ||
      Type != REG_DWORD || Size != sizeof(Value))
    return Default;
  return int32_t(Value);
}

// Needs the main metrics. At a scale of 1.5 the touch variant gives a threshold of 18 and a margin
// of 9; the mouse variant takes the system's drag distance and falls back to a scaled 4 when there
// is none.
void ApplyInputDevice(bool ReloadCursors) {
  const TDispMetrics& Main = *MainMetrics();
  if (GInputDeviceType == 1) {
    GDragThreshold = Main.Scaled(12);
    GHitMargin = Main.Scaled(6);
  } else {
    int32_t System = GetSystemMetrics(SM_CXDRAG);
    GDragThreshold = System > 0 ? System : Main.Scaled(4);
    GHitMargin = 0;
  }
  if (ReloadCursors) Notify(meCursorsReload);
  Notify(meInputDeviceChanged);
}

void ReadSharedSettings() {
  HKEY Key = nullptr;
  // With a null key every ReadSetting call returns its default, so a missing key needs no path of
  // its own.
  if (RegOpenKeyEx(HKEY_CURRENT_USER, SGeneralKey, 0, KEY_READ, &Key) != ERROR_SUCCESS) Key = nullptr;
  int32_t Device = ReadSetting(Key, "Input device type", GDefaultInputDeviceType);
  GAnimationLevel = ReadSetting(Key, "Fancy animations", 2);
  GSmoothingTime = ReadSetting(Key, "Smoothing factor", 128);
  GMenuTransparency = ReadSetting(Key, "Menu transparency", 1) != 0;
  // Must precede ApplyResolutions, since SetPPI reads the flags when it computes line widths.
  SetPPIFlags(ReadSetting(Key, "PPI flags", 1));
  int32_t Main = ReadSetting(Key, "Main PPI", 0);
  int32_t Popups = ReadSetting(Key, "Popups PPI", 0);
  int32_t Toolbars = ReadSetting(Key, "Toolbars PPI", 0);
  int32_t Cursors = ReadSetting(Key, "Cursors PPI", 0);
  int32_t Rounded = ReadSetting(Key, "Rounded PPI", 0);
  int32_t TrueRes = ReadSetting(Key, "True PPI", 0);
  if (Key) RegCloseKey(Key);

  // The type is set first, so ApplyResolutions can recompute its layout values from the final main
  // metrics. Cursors are not reloaded here, because their resolution is settled two lines further
  // on and Initialize sends that event at its end.
  SetInputDeviceType(Device, false);
  ApplyResolutions(Main, Popups, Toolbars, Rounded, TrueRes);
  Module().CursorsPPI = Cursors >= 96 ? Cursors : MainMetrics()->PPI;
}

void Initialize(TModule& M) {
  for (auto& Metrics : M.Metrics) Metrics = std::make_unique<TDispMetrics>();
  M.MonitorTruePPI = FindMonitorTruePPI();
  if (!GVeto || GVeto()) {
    int32_t Screen = ScreenPPI();
    ApplyResolutions(Screen, Screen, Screen, Screen, Screen);
  }
  ReadSharedSettings();
  Notify(meFontsRefresh);
  Notify(meCursorsReload);
}

} // namespace

void InitDispMetrics() {
  TModule& M = Module();
  // The count is raised before Initialize runs, so calls to DispMetrics or ApplyResolutions from
  // inside it find the module in use and do not start it again.
  if (M.RefCount++ == 0) Initialize(M);
}

void DoneDispMetrics() {
  TModule& M = Module();
  // A call without a matching InitDispMetrics is ignored, so the count cannot become negative.
  if (M.RefCount == 0 || --M.RefCount > 0) return;
  for (auto& Metrics : M.Metrics) Metrics.reset();
  M.Dictionary.clear();
  M.ClipMessage.clear();
  // Back to "none applied", so the next initialisation applies the device type even if it is the
  // same as before.
  GInputDeviceType = -1;
}

bool DispMetricsInitialized() { return Module().RefCount > 0; }

TDispMetrics* DispMetrics(TDispMetricsKind Kind) {
  TModule& M = Module();
  // This implicit start takes a reference of its own, so a later pair of InitDispMetrics and
  // DoneDispMetrics does not bring the count down to zero.
  if (M.RefCount == 0) InitDispMetrics();
  return M.Metrics[std::clamp<int32_t>(Kind, 0, KindCount - 1)].get();
}

TDispMetrics* MetricsForPPI(int32_t PPI) {
  // The probe applies SetPPI's rounding to find the key, so nearby requests share an object: 100
  // becomes 96, and 110 and 120 both become 120. An existing entry is returned as it is, with the
  // true resolution it was created with.
  TDispMetrics Probe;
  Probe.SetPPI(PPI);
  auto& Slot = Module().Dictionary[Probe.PPI];
  if (!Slot) {
    Slot = std::make_unique<TDispMetrics>();
    Slot->SetPPI(Probe.PPI, MainMetrics()->TruePPI);
  }
  return Slot.get();
}

void ApplyResolutions(int32_t Main, int32_t Popups, int32_t Toolbars, int32_t Rounded, int32_t TrueRes) {
  TModule& M = Module();
  if (M.RefCount == 0) InitDispMetrics();
  // Main is settled first because the other two fall back to it.
  if (Main < 96) Main = ScreenPPI();
  if (Popups < 96) Popups = Main;
  if (Toolbars < 96) Toolbars = Main;
  int32_t DesktopHeight = GetSystemMetrics(SM_CYSCREEN);
  if (DesktopHeight > 0) {
    // A desktop 1080 pixels high gives 1080 * 96 / 512 = 202, so a request of 240 is cut to 202,
    // which SetPPI then rounds to 192. The message stays stored until DoneDispMetrics, even if a
    // later call clips nothing.
    int32_t Limit = DesktopHeight * 96 / 512;
    if (Main > Limit || Popups > Limit || Toolbars > Limit) {
      Main = std::min(Main, Limit);
      Popups = std::min(Popups, Limit);
      Toolbars = std::min(Toolbars, Limit);
      M.ClipMessage = SScalingClipped;
    }
  }
  int32_t TrueP = TrueRes >= 96 ? TrueRes : M.MonitorTruePPI != 0 ? M.MonitorTruePPI : Main;
  M.Metrics[dmkMain]->SetPPI(Main, TrueP);
  M.Metrics[dmkPopups]->SetPPI(Popups, TrueP);
  M.Metrics[dmkToolbars]->SetPPI(Toolbars, TrueP);
  // Integer division rounds to the nearest multiple of 96, halves upward: 143 gives 96 and 144
  // gives 192. When Rounded is unset, this starts from Main after clipping.
  M.Metrics[dmkRounded]->SetPPI(((Rounded >= 96 ? Rounded : Main) + 48) / 96 * 96, TrueP);
  // Skipped until a device type has been applied. The thresholds depend on the main metrics, so
  // they are recomputed before the hooks hear of the new resolutions.
  if (GInputDeviceType >= 0) ApplyInputDevice(false);
  Notify(meResolutionsApplied);
}

const String& ScalingClippedMessage() { return Module().ClipMessage; }
int32_t MonitorTruePPI() { return Module().MonitorTruePPI; }

int32_t AnimationLevel() { return GAnimationLevel; }
int32_t SmoothingTime() { return GSmoothingTime; }
bool MenuTransparencySetting() { return GMenuTransparency; }
int32_t CursorsPPI() { return Module().CursorsPPI; }
// These setters change just the value in memory. Nothing here writes it to the registry, so the
// next initialisation replaces it with the stored setting or the default.
void SetAnimationLevel(int32_t Level) { GAnimationLevel = Level; }
void SetSmoothingTime(int32_t Time) { GSmoothingTime = Time; }
void SetMenuTransparencySetting(bool On) { GMenuTransparency = On; }

// Switching animations off also switches transparency off. Where composition exists but is
// disabled the answer is 0, not 1; level 1 is for systems without composition.
int32_t MenuTransparencyLevel() {
  if (!GMenuTransparency || GAnimationLevel <= 0) return 0;
  if (!HasComposition()) return 1;
  return CompositionEnabled() ? 2 : 0;
}

void SetScalingVeto(TScalingVeto Veto) { GVeto = Veto; }

int32_t InputDeviceType() { return GInputDeviceType < 0 ? GDefaultInputDeviceType : GInputDeviceType; }

void SetInputDeviceType(int32_t Type, bool ReloadCursors) {
  // Setting the current type again does nothing, so no hook runs. The new type is stored before
  // ApplyInputDevice, which reads it from the global.
  if (Type == GInputDeviceType) return;
  GInputDeviceType = Type;
  ApplyInputDevice(ReloadCursors);
}

void SetDefaultInputDeviceType(int32_t Type) { GDefaultInputDeviceType = Type; }
int32_t DragThreshold() { return GDragThreshold; }
int32_t HitMargin() { return GHitMargin; }

void AddMetricsHook(TMetricsEvent Event, TMetricsHook Hook) {
  auto& Hooks = Module().Hooks[Event];
  // Null and repeated hooks are ignored, so a hook runs once per event, in the order of
  // registration.
  if (Hook && std::find(Hooks.begin(), Hooks.end(), Hook) == Hooks.end()) Hooks.push_back(Hook);
}

void RemoveMetricsHook(TMetricsEvent Event, TMetricsHook Hook) {
  auto& Hooks = Module().Hooks[Event];
  Hooks.erase(std::remove(Hooks.begin(), Hooks.end(), Hook), Hooks.end());
}

void SetFormMetricsUpdater(TFormMetricsUpdater Updater) { Module().FormUpdater = Updater; }

void UpdateFormMetrics(TForm* Form) {
  TFormMetricsUpdater Updater = Module().FormUpdater;
  // Without a form or an updater MainMetrics is not called, so this does not start the module as a
  // side effect.
  if (Form && Updater) Updater(Form, MainMetrics());
}
