#include "plugin/StdZerfaPlug.h"

#include <cmath>
#include <numbers>

#include "platform/vcl/Forms.h"
#include "plugin/PlugHelper.h"
#include "plugin/Progress.h"
#include "plugin/Rounding.h"
#include "plugin/ValueTexts.h"

TStdZerfaPlug::TStdZerfaPlug(int64_t Tag, TZerfaHost* Host) : FHost(Host) {
  HostTag = Tag;
  SendHostMessage(13, 0, 0);
  PlugHelper().AddInstance(this);
  AdoptHostWindows();
  FRenderer = std::make_unique<TAudioRenderer>(44100);
  SetProgressHook(this);
  FPathManager = std::make_unique<TPathManagerWrapper>(SendHostMessage(71, 0, 0));
  // The host keeps its text; an absent one reads as empty.
  if (auto* Text = reinterpret_cast<const char*>(SendHostMessage(29, 0, 0))) FHostText = Text;
  FSideInputs = std::make_unique<TRegisteredSideIOList>(sikInput);
  FSideOutputs = std::make_unique<TRegisteredSideIOList>(sikOutput);
}

// The application shows its main form on the taskbar, answers requests for its main window
// with the host's and takes the host's window as its own; hints are tracked by the editor's
// tick instead of the application's idle handling.
void TStdZerfaPlug::AdoptHostWindows() {
  TPlugHelper& Helper = PlugHelper();
  Application->MainFormOnTaskBar = true;
  Helper.HostMainWindow = SendHostMessage(46, 0, 0);
  Application->OnGetMainFormHandle = TGetHandleEvent(&Helper, &TPlugHelper::GetMainFormHandle);
  Application->SetHandle(reinterpret_cast<HWND>(FHost->WindowHandle));
  Application->SetIdleHintTracking(false);
}

TStdZerfaPlug::~TStdZerfaPlug() {
  TPlugHelper& Helper = PlugHelper();
  Helper.RemoveInstance(this);
  SetProgressHook(Helper.FirstInstance());
  FRenderer.reset();
  FPathManager.reset();
  FSideInputs.reset();
  FSideOutputs.reset();
}

int64_t TStdZerfaPlug::Dispatch(int32_t, int64_t, int64_t) { return 0; }

void TStdZerfaPlug::ShowHintText(const std::string& Text) { FHost->ShowHint(HostTag, Text.c_str()); }

std::string TStdZerfaPlug::GetFolderName() { return std::string(Info ? Info->LongName : "") + "/"; }

void TStdZerfaPlug::NotifyPercent(int32_t A, int32_t B) { ShowHintText(PercentText(A, B)); }
void TStdZerfaPlug::NotifyPan(int32_t A) { ShowHintText(PanText(A)); }
void TStdZerfaPlug::NotifyPitch(int32_t A, int32_t Unit) { ShowHintText(PitchText(A, Unit)); }

int32_t TStdZerfaPlug::SpeedFromPitch(float Cents) const {
  static constexpr float C = float(std::numbers::ln2 / 1200);
  const float X = Cents * C;
  const double Speed = double(SpeedFactor()) * std::exp(double(X));
  // The speed is a wrapping 32-bit phase increment; absurd pitches saturate before wrapping.
  return int32_t(uint32_t(uint64_t(RoundToInt64(Speed))));
}

void TStdZerfaPlug::ReportProgress(int32_t Pos, int32_t Max) {
  const std::string Text = ProgressText(Pos, Max, ProgressCaption());
  SendHostMessage(22, 0, reinterpret_cast<intptr_t>(Text.c_str()));
}

int64_t TStdZerfaPlug::SendHostMessage(int32_t Message, int64_t Index, int64_t Value) {
  return FHost->Message(HostTag, Message, Index, Value);
}
