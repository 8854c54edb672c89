// TStdZerfaPlug: what every plugin of this kind does around the host contract: the instance
// list, host messages and hints, value texts, pitch-to-speed conversion and progress.
// Construction, tear-down and messages run on the host's user-interface thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "plugin/AudioRenderer.h"
#include "plugin/PathManagerWrapper.h"
#include "plugin/SideIOList.h"
#include "plugin/ZerfaPlug.h"

class TStdZerfaPlug : public TZerfaPlug {
public:
  TStdZerfaPlug(int64_t Tag, TZerfaHost* Host);

  // Answers the editor messages 0, 23 and 35; 0 means "not handled here".
  int64_t Dispatch(int32_t Id, int64_t Index, int64_t Value) override;

  // Shows Text (UTF-8) as the host's hint.
  virtual void ShowHintText(const std::string& Text);
  // The plugin's folder: its long name and a path delimiter.
  virtual std::string GetFolderName();
  // Called while the editor is shown; nothing to do here.
  virtual void EditorTick() {}

  // Value texts shown as hints: A / B as a percentage; a pan A in -64..64; a pitch A in the
  // unit Unit (TPitchUnit: semitones, cents or Hz).
  void NotifyPercent(int32_t A, int32_t B);
  void NotifyPan(int32_t A);
  void NotifyPitch(int32_t A, int32_t Unit);

  // Phase increment per sample (2^32 a cycle) for a pitch in cents relative to C5.
  // Safe on the audio thread.
  int32_t SpeedFromPitch(float Cents) const;

  // Sends the progress text of Pos out of Max and this thread's caption as host message 22.
  void ReportProgress(int32_t Pos, int32_t Max);

  // Host message channel with this instance's tag.
  int64_t SendHostMessage(int32_t Message, int64_t Index, int64_t Value);

  TZerfaHost* Host() const { return FHost; }
  const TAudioRenderer& Renderer() const { return *FRenderer; }
  float SpeedFactor() const { return FSpeedFactor.load(std::memory_order_relaxed); }
  const std::string& HostText() const { return FHostText; }
  const TPathManagerWrapper& PathManager() const { return *FPathManager; }

protected:
  ~TStdZerfaPlug() override;

  TZerfaHost* FHost;
  std::unique_ptr<TAudioRenderer> FRenderer;
  // Phase increment per sample at C5; written on the user-interface thread, read by the render.
  std::atomic<float> FSpeedFactor{0};
  std::string FHostText;
  std::unique_ptr<TPathManagerWrapper> FPathManager;
  std::unique_ptr<TRegisteredSideIOList> FSideInputs;
  std::unique_ptr<TRegisteredSideIOList> FSideOutputs;

private:
  void AdoptHostWindows();
};
