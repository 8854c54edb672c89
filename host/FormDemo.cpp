// trivane-formdemo: a form loaded from a text form resource with window-less pads that
// react to the mouse: they light up under the pointer, darken while pressed, count clicks,
// can be dragged, and open a popup menu. On the headless backend it plays a short scripted
// session and prints what happened, so that it also runs without a display; with
// "--snapshot FILE.png" it also saves the form's pixels.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/system/HeadlessTest.h"
#include "platform/vcl/FormResource.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

const char* FormResource_TDemoForm();

namespace {

// Shifts the three colour bytes by the same amount and limits each to 0..255, so none spills into
// its neighbour. With Delta 40, 0x0030F0 becomes 0x2858FF: 0xF0 stops at 0xFF. The top byte of the
// result is 0.
TColor Shade(TColor C, int Delta) {
  auto Channel = [&](int Shift) { return std::clamp(int((C >> Shift) & 0xFF) + Delta, 0, 255) << Shift; };
  return Channel(0) | Channel(8) | Channel(16);
}

// A window-less pad: its colour follows the pointer, and it may be dragged or count clicks.
class TDemoPad : public TGraphicControl {
  VCL_CLASS(TDemoPad, TGraphicControl)
public:
  explicit TDemoPad(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Paint fills the whole client area, so what lies behind the pad need not be drawn first. The
    // pad also keeps its own colour instead of following its parent's, since Paint derives its
    // shades from it.
    ControlStyle << csOpaque;
    SetParentColor(false);
  }
  bool Draggable = false;
  int Squares = 0;
  bool Hot = false;
  bool Pressed = false;

  void Dispatch(TMessage& M) override {
    // LParam carries the control that was entered or left; the comparison keeps the pad from
    // reacting to a message about another control.
    if (M.Msg == CM_MOUSEENTER && M.LParam == reinterpret_cast<intptr_t>(this)) SetHot(true);
    if (M.Msg == CM_MOUSELEAVE && M.LParam == reinterpret_cast<intptr_t>(this)) SetHot(false);
    // A cancelled mouse operation may bring no MouseUp. Without this reset the pad would stay dark
    // and a draggable one would go on following the pointer. The comma puts both actions under the
    // if.
    if (M.Msg == WM_CANCELMODE) Pressed = false, Invalidate();
    TGraphicControl::Dispatch(M);
  }

protected:
  void SetHot(bool Value) {
    Hot = Value;
    Invalidate();
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    if (Button == mbLeft) {
      Pressed = true;
      FGrab = {X, Y};
      Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    // X and Y are relative to the pad, so the difference from the grab point is the distance still
    // to move. Grabbed at (10, 10) with the pointer now at (35, 25), the pad moves by (25, 15).
    // FGrab stays as it is, because the pad has moved along with the pointer.
    if (Draggable && Pressed) SetBounds(Left() + X - FGrab.X, Top() + Y - FGrab.Y, Width(), Height());
    TGraphicControl::MouseMove(Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    if (Button == mbLeft) Pressed = false, Invalidate();
    TGraphicControl::MouseUp(Button, Shift, X, Y);
  }
  void Paint() override {
    // Pressed wins over Hot, since the pointer is normally over the pad while the button is down.
    TColor Face = Pressed ? Shade(Color(), -50) : Hot ? Shade(Color(), 40) : Color();
    Canvas()->Brush()->SetColor(Face);
    Canvas()->FillRect(ClientRect());
    Canvas()->Brush()->SetColor(Shade(Color(), -90));
    Canvas()->FrameRect(ClientRect());
    Canvas()->Brush()->SetColor(clWhite);
    for (int I = 0; I < Squares; ++I) {
      // Twenty squares to a row, 20 pixels apart. The limit of 80 in PadClick makes four rows; the
      // last square, index 79, is at (390, 70).
      int X = 10 + (I % 20) * 20, Y = 10 + (I / 20) * 20;
      Canvas()->FillRect(Bounds(X, Y, 14, 14));
    }
  }

private:
  TPoint FGrab;
};

class TDemoForm : public TForm {
  VCL_CLASS(TDemoForm, TForm)
public:
  explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {
    // The resource function is called before InitInheritedComponent, which loads the form's
    // components and properties from the resource.
    FormResource_TDemoForm();
    InitInheritedComponent();
  }
  TDemoPad* Pad1 = nullptr;
  TDemoPad* Pad2 = nullptr;
  TDemoPad* Pad3 = nullptr;
  TDemoPad* Counter = nullptr;
  TPopupMenu* PadMenu = nullptr;
  TMenuItem* ResetItem = nullptr;
  int Clicks = 0;
  int Resets = 0;

  void FormCreate(TObject*) { Application->Title = Caption(); }
  void PadClick(TObject*) {
    ++Clicks;
    // The drawn squares stop at 80, while Clicks goes on counting. ResetClick clears the squares
    // but not Clicks.
    Counter->Squares = std::min(Counter->Squares + 1, 80);
    Counter->Invalidate();
  }
  void ResetClick(TObject*) {
    ++Resets;
    Counter->Squares = 0;
    Counter->Invalidate();
  }
};

} // namespace

// Publishing lets the form resource set Draggable by name. Squares, Hot and Pressed are run-time
// state and are left out.
VCL_PUBLISH(TDemoPad) {
  P.Prop<bool>("Draggable", [](TDemoPad* D) { return D->Draggable; }, [](TDemoPad* D, bool V) { D->Draggable = V; });
}

// Loading matches these strings with the component and handler names in the resource, so a rename
// has to be made in both places. RunScripted relies on the pointers being filled in.
VCL_PUBLISH(TDemoForm) {
  P.Field("Pad1", &TDemoForm::Pad1).Field("Pad2", &TDemoForm::Pad2).Field("Pad3", &TDemoForm::Pad3);
  P.Field("Counter", &TDemoForm::Counter).Field("PadMenu", &TDemoForm::PadMenu).Field("ResetItem", &TDemoForm::ResetItem);
  P.Method("FormCreate", &TDemoForm::FormCreate).Method("PadClick", &TDemoForm::PadClick);
  P.Method("ResetClick", &TDemoForm::ResetClick);
}

namespace {

// Clicks, drags and a menu command, as a user would make them, then a report.
void SaveSnapshot(TDemoForm* Form, const char* FileName) {
  // Paints and handles pending messages first, so that the pixels read back show the form's latest
  // state.
  Form->Repaint();
  Application->ProcessMessages();
  TPngPixels Image;
  Image.Pixels = HeadlessWindowPixels(Form->Handle(), &Image.Width, &Image.Height);
  TFileStream F(FileName, fmCreate);
  WritePng(&F, Image, {});
}

// Plays the session through simulated input and handles the messages after each step, so its
// effects are in place before the next one. Returns 0 when the results match the expected values,
// otherwise 1, which becomes the exit code.
int RunScripted(TDemoForm* Form, const char* Snapshot) {
  Form->Show();
  Application->ProcessMessages();
  TPoint Origin = Form->ClientOrigin();
  // Turns a point inside a control into screen coordinates. The control's position is read at each
  // call, but Origin only once, so the form itself must not move during the session.
  auto At = [&](TControl* C, int X, int Y) { return Origin + TPoint(C->Left() + X, C->Top() + Y); };
  for (int I = 0; I < 3; ++I) {
    TPoint P = At(Form->Pad1, 40, 40);
    HeadlessClick(P.X, P.Y);
    HeadlessAdvanceTime(1000); // no double click
    Application->ProcessMessages();
  }
  TPoint From = At(Form->Pad2, 10, 10);
  HeadlessMouseMove(From.X, From.Y);
  HeadlessMouseButton(VK_LBUTTON, true);
  // The pad follows the pointer by (25, 15). The check below expects it at (190, 35), so the
  // resource has to place it at (165, 20).
  HeadlessMouseMove(From.X + 25, From.Y + 15);
  HeadlessMouseButton(VK_LBUTTON, false);
  Application->ProcessMessages();
  TPoint Menu = At(Form->Pad3, 20, 20);
  HeadlessClick(Menu.X, Menu.Y, VK_RBUTTON);
  Application->ProcessMessages();
  bool MenuOpened = Form->PadMenu->PopupComponent() == Form->Pad3;
  // The menu command is posted straight to the popup window instead of clicking the item. It leads
  // to ResetClick, so a good run reports 3 clicks but 0 squares.
  PostMessage(PopupList()->Window(), WM_COMMAND, Form->ResetItem->Command(), 0);
  Application->ProcessMessages();
  std::printf("clicks %d, counter squares %d, pad 2 moved to (%d, %d), menu on pad 3 %s, resets %d\n", Form->Clicks,
              Form->Counter->Squares, Form->Pad2->Left(), Form->Pad2->Top(), MenuOpened ? "yes" : "no", Form->Resets);
  if (Snapshot) SaveSnapshot(Form, Snapshot);
  bool Ok = Form->Clicks == 3 && Form->Pad2->Left() == 190 && Form->Pad2->Top() == 35 && MenuOpened && Form->Resets == 1;
  return Ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  // The option counts only with exactly one file name after it; other arguments are ignored. The
  // name is used only on the headless backend.
  const char* Snapshot = argc == 3 && std::strcmp(argv[1], "--snapshot") == 0 ? argv[2] : nullptr;
  // Loading creates components from the class names in the resource, so both classes are
  // registered before the form is created.
  RegisterClass<TDemoPad>();
  RegisterClass<TDemoForm>();
  int Result = 0;
  try {
    TDemoForm* Form = Application->CreateForm<TDemoForm>();
    if (HeadlessActive()) Result = RunScripted(Form, Snapshot);
    else Application->Run();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "trivane-formdemo: %s\n", E.what());
    Result = 1;
  }
  // Placed after the handler, so the application is shut down both after a normal end and after an
  // exception.
  DoneApplication();
  return Result;
}
