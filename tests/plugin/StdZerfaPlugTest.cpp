/*
 * Drives the plugin base class through a bare subclass and a logging host, checking what
 * construction, idling, progress reports, hints and the pitch formula do. Instances touch state
 * outside themselves: the helper's instance list, the Application object and the progress hook.
 * For that reason each test ends the instances it makes with DestroyInstance, and several clear
 * the host's log after construction to see just the messages that follow.
 */
#include "plugin/StdZerfaPlug.h"

#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "plugin/PlugHelper.h"
#include "plugin/Progress.h"
#include "tests/plugin/TestHost.h"

namespace {

const TZerfaPlugInfo BareInfo = {1, "Bare plug", "Bare", 0, 0, {}};

// The base alone, with the synthesizer's operations doing nothing.
class TBarePlug final : public TStdZerfaPlug {
public:
  // Info is set after the base constructor has run, so the base can't find BareInfo while it is
  // being constructed.
  TBarePlug(int64_t Tag, TZerfaHost* Host) : TStdZerfaPlug(Tag, Host) { Info = &BareInfo; }
  void SaveRestoreState(IStream*, bool) override {}
  void GetName(int32_t, int32_t, int32_t, char*) override {}
  int32_t ProcessParam(int32_t, int32_t Value, int32_t) override { return Value; }
  void* TriggerVoice(void*, int64_t) override { return nullptr; }
  void KillVoice(void*) override {}
  int32_t RenderVoice(void*, float*, int32_t*) override { return 0; }
  void SetSpeedFactor(float F) { FSpeedFactor = F; }

private:
  // Private, so a test can't put an instance on the stack or delete it; DestroyInstance is the way
  // to end one.
  ~TBarePlug() override = default;
};

TEST(StdZerfaPlug, ConstructionAsksTheHostInOrder) {
  TTestHost Host;
  auto* Plug = new TBarePlug(77, &Host);
  EXPECT_EQ(Host.MessageNumbers(), (std::vector<int32_t>{13, 46, 71, 29}));
  for (const auto& M : Host.Messages) EXPECT_EQ(M.Tag, 77);
  EXPECT_EQ(Plug->HostTag, 77);
  EXPECT_EQ(Plug->HostText(), Host.HostText);
  EXPECT_EQ(PlugHelper().HostMainWindow, Host.MainWindow);
  EXPECT_EQ(Plug->PathManager().HostObject(), Host.PathService);
  // Until a rate is set, 44100 stands and the speed factor is still 0.
  EXPECT_EQ(Plug->Renderer().SampleRate(), 44100);
  EXPECT_EQ(Plug->SpeedFactor(), 0.0f);
  EXPECT_EQ(Plug->EditorHandle, 0);
  Plug->DestroyInstance();
}

TEST(StdZerfaPlug, ConstructionTiesTheApplicationToTheHostsWindows) {
  TTestHost Host;
  auto* Plug = new TBarePlug(3, &Host);
  EXPECT_TRUE(Application->MainFormOnTaskBar);
  EXPECT_EQ(Application->MainFormHandle(), reinterpret_cast<HWND>(Host.MainWindow));
  EXPECT_EQ(Application->Handle(), reinterpret_cast<HWND>(Host.WindowHandle));
  EXPECT_FALSE(Application->IdleHintTracking());
  Plug->DestroyInstance();
}

TEST(StdZerfaPlug, IdleSendsMessage59ForTheOldestInstanceWhileOneLives) {
  PlugLibraryLoaded();
  TTestHost Host;
  auto* A = new TBarePlug(1, &Host);
  auto* B = new TBarePlug(2, &Host);
  // Drops the messages of construction, so that the log holds what idling sends.
  Host.Messages.clear();
  Application->Idle();
  ASSERT_EQ(Host.MessageNumbers(), (std::vector<int32_t>{59}));
  EXPECT_EQ(Host.Messages[0].Tag, 1);
  // With the oldest gone the message moves to B, tag 2; once B goes too, idling sends nothing and
  // the count stays 2.
  A->DestroyInstance();
  Application->Idle();
  ASSERT_EQ(Host.Messages.size(), 2u);
  EXPECT_EQ(Host.Messages[1].Tag, 2);
  B->DestroyInstance();
  Application->Idle();
  EXPECT_EQ(Host.Messages.size(), 2u);
}

TEST(StdZerfaPlug, UnloadingUntiesTheApplication) {
  PlugLibraryLoaded();
  TTestHost Host;
  auto* Plug = new TBarePlug(4, &Host);
  // The instance is still alive here, so the silence on idling comes from the unloading, not from
  // an empty list.
  PlugLibraryUnloading();
  Host.Messages.clear();
  Application->Idle();
  EXPECT_TRUE(Host.Messages.empty());
  EXPECT_EQ(Application->MainFormHandle(), nullptr);
  Plug->DestroyInstance();
}

TEST(StdZerfaPlug, NullHostTextReadsAsEmpty) {
  TTestHost Host;
  Host.AnswerText = false;
  auto* Plug = new TBarePlug(1, &Host);
  EXPECT_EQ(Plug->HostText(), "");
  Plug->DestroyInstance();
}

TEST(StdZerfaPlug, InstancesAndProgressHookFollowLifetimes) {
  TTestHost Host;
  TPlugHelper& Helper = PlugHelper();
  auto* A = new TBarePlug(1, &Host);
  auto* B = new TBarePlug(2, &Host);
  EXPECT_EQ(Helper.Instances, (std::vector<TStdZerfaPlug*>{A, B}));
  // The hook follows the newest instance and falls back to the one before it when that goes.
  EXPECT_EQ(ProgressHook(), B);
  B->DestroyInstance();
  EXPECT_EQ(Helper.Instances, (std::vector<TStdZerfaPlug*>{A}));
  EXPECT_EQ(ProgressHook(), A);
  A->DestroyInstance();
  EXPECT_TRUE(Helper.Instances.empty());
  EXPECT_EQ(ProgressHook(), nullptr);
}

// The prefix letter counts twentieths from a, rounded down: 1 of 3 is 6.67, so 6 and g; 50 of 100
// is 10, so k. Positions are held to 0..Max, giving a to u, and a Max of 0 or less adds no prefix.
// INT32_MAX over itself checks that the scaling doesn't overflow.
TEST(StdZerfaPlug, ProgressTextTable) {
  struct TCase { int32_t Pos, Max; const char* Text; };
  const TCase Cases[] = {
      {50, 100, "^.kLoading"}, {150, 100, "^.uLoading"}, {0, 100, "^.aLoading"},
      {-5, 100, "^.aLoading"}, {100, 100, "^.uLoading"}, {1, 3, "^.gLoading"},
      {5, 0, "Loading"},       {5, -1, "Loading"},       {INT32_MAX, INT32_MAX, "^.uLoading"}};
  for (const TCase& C : Cases) EXPECT_EQ(ProgressText(C.Pos, C.Max, "Loading"), C.Text) << C.Pos << "/" << C.Max;
}

TEST(StdZerfaPlug, ReportProgressSendsMessage22WithThisThreadsCaption) {
  TTestHost Host;
  auto* Plug = new TBarePlug(5, &Host);
  SetProgressCaption("Rendering");
  Host.Messages.clear();
  ReportProgress(50, 100);
  ReportProgress(3, 0);
  ASSERT_EQ(Host.Messages.size(), 2u);
  EXPECT_EQ(Host.Messages[0].Message, 22);
  EXPECT_EQ(Host.Messages[0].Tag, 5);
  EXPECT_EQ(Host.Messages[0].Text, "^.kRendering");
  EXPECT_EQ(Host.Messages[1].Text, "Rendering");
  // Another thread has no hook of its own, so nothing reaches the host from it.
  std::thread([] { ReportProgress(1, 2); }).join();
  EXPECT_EQ(Host.Messages.size(), 2u);
  // The caption is set apart from the plugin, so it is cleared by hand to keep it out of later
  // tests.
  SetProgressCaption("");
  Plug->DestroyInstance();
}

TEST(StdZerfaPlug, HintsAndFolderName) {
  TTestHost Host;
  auto* Plug = new TBarePlug(9, &Host);
  Plug->NotifyPercent(64, 128);
  Plug->NotifyPan(-32);
  Plug->NotifyPitch(12, 0);
  ASSERT_EQ(Host.Hints.size(), 3u);
  EXPECT_EQ(Host.Hints[0].Text, "50%");
  EXPECT_EQ(Host.Hints[1].Text, "50% left");
  EXPECT_EQ(Host.Hints[2].Text, "+12 semitones");
  EXPECT_EQ(Host.Hints[2].Tag, 9);
  EXPECT_EQ(Plug->GetFolderName(), "Bare plug/");
  Plug->DestroyInstance();
}

TEST(StdZerfaPlug, EditorMessagesAnswerZero) {
  TTestHost Host;
  auto* Plug = new TBarePlug(1, &Host);
  for (int32_t Id : {0, 23, 35, 1, 99}) EXPECT_EQ(Plug->Dispatch(Id, 1, 1), 0) << Id;
  Plug->DestroyInstance();
}

// round(double(F) x e^(double(x x C))) with single C = ln2/1200 and x x C in single.
int32_t ReferenceSpeed(float F, float X) {
  const float C = 0.000577622650466621f;
  const float XC = X * C;
  // Keeping the low 32 bits lets a speed of 2^31 or more come back negative: 7000 cents at the
  // factor used below is about 2.67 billion.
  return int32_t(uint32_t(int64_t(std::nearbyint(double(F) * std::exp(double(XC))))));
}

TEST(StdZerfaPlug, SpeedFromPitchFollowsTheFormula) {
  TTestHost Host;
  auto* Plug = new TBarePlug(1, &Host);
  const float F = float(2247346493527.166 / 48000);
  Plug->SetSpeedFactor(F);
  EXPECT_EQ(Plug->SpeedFromPitch(0), int32_t(std::nearbyint(double(F))));
  for (float X : {0.0f, 1.0f, -1.0f, 1200.0f, -1200.0f, 100.5f, -4800.0f, 3333.3f, 5000.0f, 7000.0f})
    EXPECT_EQ(Plug->SpeedFromPitch(X), ReferenceSpeed(F, X)) << X;
  // An octave doubles the speed, to within rounding.
  EXPECT_NEAR(double(Plug->SpeedFromPitch(1200)), 2.0 * Plug->SpeedFromPitch(0), 2.0);
  // Pitches whose speed exceeds every integer saturate instead of being undefined.
  EXPECT_EQ(Plug->SpeedFromPitch(INFINITY), -1);
  // Minus infinity gives 0 because e to that power is 0, and not-a-number is given 0 as well. Plus
  // infinity gave -1, which is all 32 bits set.
  EXPECT_EQ(Plug->SpeedFromPitch(NAN), 0);
  EXPECT_EQ(Plug->SpeedFromPitch(-INFINITY), 0);
  Plug->DestroyInstance();
}

}  // namespace
