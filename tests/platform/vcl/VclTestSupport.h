// Shared pieces of the class library's window tests: a probe control that records what
// reaches it and a shown borderless form at a known screen place.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/HeadlessTest.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

// One recorded event. X and Y are the mouse position for button and move events, but a wheel event
// keeps its delta in X and the pointer's X in Y; events without a position leave both 0.
struct TProbeEvent {
  String What;
  TShiftState Shift;
  int X = 0, Y = 0;
};

// Logs input under short names, ahead of the base handler where one is called. Moves and double
// clicks stop here and don't reach the base.
class TProbe : public TGraphicControl {
  VCL_CLASS(TProbe, TGraphicControl)
public:
  explicit TProbe(TComponent* AOwner) : TGraphicControl(AOwner) { ControlStyle << csOpaque; }
  std::vector<TProbeEvent> Events;
  bool Transparent = false; // lets the mouse through to what lies below
  TColor PaintColor = clRed;
  int Paints = 0;
  int Count(const String& What) const {
    int N = 0;
    for (auto& E : Events) N += E.What == What;
    return N;
  }
  // Searches from the newest event back. The pointer goes into Events and may dangle once another
  // event is added, as the vector can reallocate.
  const TProbeEvent* Last(const String& What) const {
    for (auto It = Events.rbegin(); It != Events.rend(); ++It)
      if (It->What == What) return &*It;
    return nullptr;
  }
  void Dispatch(TMessage& M) override {
    // Answering 0 without asking the base makes the mouse miss this control.
    if (M.Msg == CM_HITTEST && Transparent) {
      M.Result = 0;
      return;
    }
    if (M.Msg == WM_CANCELMODE) Events.push_back({"cancel", {}, 0, 0});
    if (M.Msg == CM_TABLETOPTIONSCHANGED) Events.push_back({"tablet", {}, 0, 0});
    // LParam must be this very control, so an enter or leave that names another one isn't logged.
    if (M.Msg == CM_MOUSEENTER && M.LParam == reinterpret_cast<intptr_t>(this)) Events.push_back({"enter", {}, 0, 0});
    if (M.Msg == CM_MOUSELEAVE && M.LParam == reinterpret_cast<intptr_t>(this)) Events.push_back({"leave", {}, 0, 0});
    TGraphicControl::Dispatch(M);
  }

protected:
  void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
    Events.push_back({B == mbLeft ? "ldown" : B == mbRight ? "rdown" : B == mbMiddle ? "mdown" : "xdown", S, X, Y});
    TGraphicControl::MouseDown(B, S, X, Y);
  }
  void MouseUp(TMouseButton B, TShiftState S, int X, int Y) override {
    Events.push_back({B == mbLeft ? "lup" : B == mbRight ? "rup" : B == mbMiddle ? "mup" : "xup", S, X, Y});
    TGraphicControl::MouseUp(B, S, X, Y);
  }
  void MouseMove(TShiftState S, int X, int Y) override { Events.push_back({"move", S, X, Y}); }
  void Click() override {
    Events.push_back({"click", {}, 0, 0});
    TGraphicControl::Click();
  }
  void DblClick() override { Events.push_back({"dblclick", {}, 0, 0}); }
  bool DoMouseWheel(TShiftState S, int Delta, TPoint P) override {
    Events.push_back({"wheel", S, Delta, P.X});
    return TGraphicControl::DoMouseWheel(S, Delta, P);
  }
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(PaintColor);
    Canvas()->FillRect(ClientRect());
  }
};

// A shown borderless form whose client area starts at screen (100, 100), 300 × 200.
class TFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Both resets come first, so that the form is created and shown with fresh input and display
    // state.
    HeadlessResetInput();
    HeadlessResetDisplays();
    Form = new TForm(nullptr, 0);
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(100, 100, 300, 200);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // Deleting the form also frees the probes it owns; the pump then handles messages still
    // waiting.
    delete Form;
    Pump();
  }
  TProbe* AddProbe(int L, int T, int W, int H, TWinControl* Parent = nullptr) {
    // The form is the owner even when another Parent is given, so the probe is freed with the form
    // at the latest.
    auto* P = new TProbe(Form);
    P->SetBounds(L, T, W, H);
    P->SetParent(Parent ? Parent : Form);
    return P;
  }
  static void Pump() { Application->ProcessMessages(); }
  TForm* Form = nullptr;
};
