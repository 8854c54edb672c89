/*
 * Checks how parameters get their range, name and display: first from a registry filled with the
 * standard table, then from fake controls and labels bound to a live plugin. A value travels from
 * ProcessParam or a loaded state to whatever is bound at its index, and the fakes log it.
 */
#include <gtest/gtest.h>

#include "synth/StandardParams.h"
#include "tests/synth/PlugFixture.h"
#include "tests/synth/StreamBuilder.h"

namespace {

// Stands for an editor control: a range of its own and a log of what it was shown.
class TFakeControl final : public TParamControl {
public:
  TFakeControl(int32_t AMin, int32_t AMax) : FMin(AMin), FMax(AMax) {}
  int32_t Min() const override { return FMin; }
  int32_t Max() const override { return FMax; }
  int32_t DefaultValue() const override { return 3; }
  std::string Name() const override { return "^b^aFake"; }
  void ShowValue(int32_t Value) override { Shown.push_back(Value); }
  std::vector<int32_t> Shown;

private:
  int32_t FMin, FMax;
};

class TFakeLabel final : public TParamLabel {
public:
  void ShowCaption(const std::string& Caption) override { Captions.push_back(Caption); }
  std::vector<std::string> Captions;
};

TEST(ParamRegistry, StandardTableRangesAndDefaults) {
  TParamRegistry Registry;
  EXPECT_EQ(Registry.Control(0), nullptr);
  EXPECT_EQ(Registry.Name(0), "");
  BindStandardParams(Registry);
  struct TCase { int32_t Index, Min, Max, Default; };
  const TCase Cases[] = {{0, -64, 64, 0},  {1, 0, 6, 0},      {2, -24, 24, 0},  {3, -100, 100, 0},
                         {4, -64, 64, 0},  {5, -50, 50, 0},   {6, 0, 128, 64},  {13, 0, 128, 64},
                         {15, 0, 6, 0},    {19, -50, 50, 0},  {20, 0, 64, 0}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(Registry.Min(C.Index), C.Min) << C.Index;
    EXPECT_EQ(Registry.Max(C.Index), C.Max) << C.Index;
    EXPECT_EQ(Registry.DefaultValue(C.Index), C.Default) << C.Index;
  }
  // Valid indexes are 0 to 20; binding outside them is ignored, and reading there answers null or
  // 0.
  TFakeControl Stray(0, 1);
  Registry.Bind(21, &Stray);
  Registry.Bind(-1, &Stray);
  EXPECT_EQ(Registry.Control(21), nullptr);
  EXPECT_EQ(Registry.Control(-1), nullptr);
  EXPECT_EQ(Registry.Max(21), 0);
}

using BoundParams = PlugFixture;

TEST_F(BoundParams, EditorFlagShowsValueOnControlAndLabel) {
  TFakeControl Control(-24, 24);
  TFakeLabel Label;
  Plug->Params().Bind(2, &Control);
  Plug->Params().BindLabel(2, &Label);
  Plug->ProcessParam(2, 5, ppStore | ppEditor);
  Plug->ProcessParam(2, -7, ppStore);
  EXPECT_EQ(Control.Shown, (std::vector<int32_t>{5}));
  // The label shows the distance from the lowest value, 5 - (-24) = 29, and the store without
  // ppEditor reaches neither the control nor the label.
  EXPECT_EQ(Label.Captions, (std::vector<std::string>{"29"}));
  // Loading a state pushes every parameter to its control.
  TTestStream Stream(StateStream(12, std::vector<int32_t>(21, 1), {0, 0, 0, 0}));
  Plug->SaveRestoreState(&Stream, false);
  EXPECT_EQ(Control.Shown.back(), 1);
  EXPECT_EQ(Label.Captions.back(), "25");
  // The plugin belongs to the fixture and outlives these locals, so it must let go of them first.
  Plug->Params().Bind(2, nullptr);
  Plug->Params().BindLabel(2, nullptr);
}

TEST_F(BoundParams, HostScaleUsesTheBoundControlsRangeAndName) {
  TFakeControl Control(0, 10);
  Plug->Params().Bind(4, &Control);
  // The host's scale runs from 0 to 65536 over the control's range: 6554 / 65536 x 10 is just
  // above 1.
  EXPECT_EQ(Plug->ProcessParam(4, 65536, ppHostScale), 10);
  EXPECT_EQ(Plug->ProcessParam(4, 6554, ppHostScale), 1);
  char Name[32];
  Plug->GetName(0, 4, 0, Name);
  EXPECT_STREQ(Name, "^b^aFake");
  Plug->Params().Bind(4, nullptr);
}

}  // namespace
