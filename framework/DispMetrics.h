// Display metrics: every size of the framework is designed at 96 pixels per inch and scaled
// at run time by one of the process-wide TDispMetrics. The module also holds the shared user
// settings read from "Software\Quorvin\Shared\General" (animation level, smoothing time, menu
// transparency, input device type, resolutions).
// Initialised on the loading thread; read on the user-interface thread afterwards.
#pragma once

#include <cstdint>

#include "platform/vcl/Types.h"

class TForm;

class TDispMetrics {
public:
  int32_t PPI = 96;        // 96..384, a multiple of 24 below 192, of 48 from 192 on
  float Scale = 1;         // PPI / 96
  float InvScale = 1;      // 1 / Scale
  int32_t TruePPI = 96;    // the monitor's real resolution
  float TrueScale = 1;     // TruePPI / 96
  int32_t LineWidth = 1;   // whole-pixel width of normal lines
  int32_t ThinLineWidth = 1;
  int32_t LineWidth2 = 1;  // second copy of the two widths
  int32_t ThinLineWidth2 = 1;
  float LineScale = 1;     // the scale used for line widths
  float HalfLineScale = 1; // max(1, LineScale / 2)
  int32_t ScaleClass = 1;  // whole-number size class of the display

  // APPI is limited to 96..384 and rounded to a quarter (below 2x) or half scale step.
  void SetPPI(int32_t APPI, int32_t ATruePPI);
  void SetPPI(int32_t APPI) { SetPPI(APPI, APPI); }

  // round(X x Scale - 0.4999999701976776): the whole pixels below X x Scale, with exact
  // products kept in spite of float error.
  int32_t Scaled(double X) const;
  float ScaledF(float X) const { return X * Scale; }
  int32_t TrueScaled(double X) const;
  float TrueScaledF(float X) const { return X * TrueScale; }
  float InvScaledF(float X) const { return X * InvScale; }
};

// The five process-wide metrics.
enum TDispMetricsKind : int32_t {
  dmkUnscaled = 0, // 96 PPI, never changed; every new control canvas starts with it
  dmkMain = 1,     // main windows ("Main PPI")
  dmkPopups = 2,   // popup menu windows ("Popups PPI")
  dmkToolbars = 3, // toolbars ("Toolbars PPI")
  dmkRounded = 4,  // "Rounded PPI", else main rounded to a multiple of 96
};

// Module life, reference counted: the first call reads the platform's resolutions and the
// shared settings; the last DoneDispMetrics frees everything and clears the clip message.
void InitDispMetrics();
void DoneDispMetrics();
bool DispMetricsInitialized();

// The metrics of one kind (initialises the module on first use). Never null; the objects live
// until the module is finalised, controls only point to them.
TDispMetrics* DispMetrics(TDispMetricsKind Kind);
inline TDispMetrics* UnscaledMetrics() { return DispMetrics(dmkUnscaled); }
inline TDispMetrics* MainMetrics() { return DispMetrics(dmkMain); }
inline TDispMetrics* PopupMetrics() { return DispMetrics(dmkPopups); }
inline TDispMetrics* ToolbarMetrics() { return DispMetrics(dmkToolbars); }
inline TDispMetrics* RoundedMetrics() { return DispMetrics(dmkRounded); }
// The dictionary: owned metrics for one resolution (as SetPPI rounds it), created on first
// request with the main metrics' true resolution.
TDispMetrics* MetricsForPPI(int32_t PPI);

// Resolutions below 96 take their defaults (main: the screen resolution; popups, toolbars:
// main; true: the monitor's resolution, else main). Main, popups and toolbars are limited to
// desktop height x 96 div 512, storing ScalingClippedMessage when that cuts any of them.
void ApplyResolutions(int32_t Main, int32_t Popups, int32_t Toolbars, int32_t Rounded, int32_t TrueRes);
inline constexpr const char* SScalingClipped =
    "The GUI scaling factor has been clipped for safety on this desktop.";
// The stored clip message; empty when nothing was clipped.
const String& ScalingClippedMessage();
// The monitor's true resolution found at initialisation (0 when the platform offers none).
int32_t MonitorTruePPI();

// Shared settings (defaults apply to missing values).
int32_t AnimationLevel();   // "Fancy animations", default 2: 0 none, >0 animations, >=2 extra, >2 entrance
int32_t SmoothingTime();    // "Smoothing factor", default 128
bool MenuTransparencySetting(); // "Menu transparency", default 1
int32_t PPIFlags();         // "PPI flags", default 1; bit 0: line widths follow Scale only
int32_t CursorsPPI();       // "Cursors PPI" after defaults (the main resolution when unset)
void SetAnimationLevel(int32_t Level);
void SetSmoothingTime(int32_t Time);
void SetMenuTransparencySetting(bool On);
void SetPPIFlags(int32_t Flags);
// Menu transparency level for the popup menus: 0 off, 1 translucent without composition,
// 2 with composition enabled.
int32_t MenuTransparencyLevel();

// Multiplies the line scale when bit 0 of PPIFlags is clear (taken as at least 1).
float LineFactor();
void SetLineFactor(float Factor);
// Optional veto: when set and answering false, initialisation skips the screen resolutions.
using TScalingVeto = bool (*)();
void SetScalingVeto(TScalingVeto Veto);
// TrueScaled(2) of the metrics most recently set: two true pixels.
int32_t TrueTwoPixels();

// Input device type: 1 the touch-oriented variant, anything else the mouse variant.
int32_t InputDeviceType();
// Stores a changed type, reloads the cursors unless told not to, rebuilds the default menu
// look and switches the layout values below between their touch and mouse variants.
void SetInputDeviceType(int32_t Type, bool ReloadCursors = true);
// The type used when the settings store has none (the input hardware's class).
void SetDefaultInputDeviceType(int32_t Type);
// Layout values of the current input variant, in pixels of the main metrics (re-applied
// whenever the resolutions change).
int32_t DragThreshold(); // pointer travel before a press becomes a drag
int32_t HitMargin();     // extra margin around small hit targets

// Notifications to the layers above, which register themselves when they start.
enum TMetricsEvent : int32_t {
  meResolutionsApplied, // end of ApplyResolutions: the bitmap module refreshes its cached state
  meFontsRefresh,       // end of initialisation: the font module refreshes
  meCursorsReload,      // the framework reloads its cursors at CursorsPPI()
  meInputDeviceChanged, // the menus rebuild their default look; touch re-applies its setting
};
using TMetricsHook = void (*)();
void AddMetricsHook(TMetricsEvent Event, TMetricsHook Hook);
void RemoveMetricsHook(TMetricsEvent Event, TMetricsHook Hook);

// Gives a form the main metrics. The control framework installs the worker that knows the
// form's canvas (nothing when it already has them; else SetDispMetrics over the control tree
// and, off 96 PPI, scaling by PPI / 96 with the paint list locked). No worker, no change.
using TFormMetricsUpdater = void (*)(TForm* Form, TDispMetrics* Metrics);
void SetFormMetricsUpdater(TFormMetricsUpdater Updater);
void UpdateFormMetrics(TForm* Form);
