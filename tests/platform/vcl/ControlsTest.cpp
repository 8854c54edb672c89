/*
 * Sends simulated mouse, keyboard, wheel and gesture input to a form and checks which control
 * receives it, then reads painted pixels back. The probes have no window of their own, so the form
 * has to find the control under the pointer, convert the coordinates and paint the probes itself.
 * Input is only queued by the Headless calls; Pump delivers it, and the probes record what arrives
 * in Events. The coordinates assume that the form's client area starts at screen position (100,
 * 100).
 */
#include "tests/platform/vcl/VclTestSupport.h"

namespace {

using TMouseTest = TFormTest;

TEST_F(TMouseTest, PressAndReleaseReachAWindowlessControlWithShiftStates) {
  TProbe* P = AddProbe(10, 10, 50, 40);
  HeadlessMouseMove(120, 125);
  HeadlessKey(VK_SHIFT, true);
  HeadlessMouseButton(VK_LBUTTON, true);
  Pump();
  const TProbeEvent* Down = P->Last("ldown");
  ASSERT_NE(Down, nullptr);
  // Screen 120 less the form's 100 and the probe's 10 gives 10; for Y, 125 - 100 - 10 = 15.
  EXPECT_EQ(Down->X, 10);
  EXPECT_EQ(Down->Y, 15);
  EXPECT_TRUE(Down->Shift.Contains(ssShift));
  EXPECT_TRUE(Down->Shift.Contains(ssLeft));
  EXPECT_FALSE(Down->Shift.Contains(ssCtrl));
  // The press gives the probe the mouse capture, and the release ends it.
  EXPECT_EQ(GetCaptureControl(), P);
  HeadlessMouseButton(VK_LBUTTON, false);
  HeadlessKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(P->Count("lup"), 1);
  EXPECT_EQ(P->Count("click"), 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(TMouseTest, TouchAndOtherButtonsAreToldApart) {
  TProbe* P = AddProbe(10, 10, 50, 40);
  // The signature in the extra information marks input that comes from a pen or a finger, and the
  // bit 0x80 tells touch from pen. The middle and extra buttons are sent without it, as from a
  // real mouse.
  HeadlessMouseMove(120, 120, MI_WP_SIGNATURE | 0x80);
  HeadlessMouseButton(VK_LBUTTON, true, MI_WP_SIGNATURE | 0x80);
  HeadlessMouseButton(VK_LBUTTON, false, MI_WP_SIGNATURE | 0x80);
  HeadlessMouseButton(VK_RBUTTON, true, MI_WP_SIGNATURE);
  HeadlessMouseButton(VK_RBUTTON, false, MI_WP_SIGNATURE);
  HeadlessMouseButton(VK_MBUTTON, true);
  HeadlessMouseButton(VK_MBUTTON, false);
  HeadlessMouseButton(VK_XBUTTON2, true);
  HeadlessMouseButton(VK_XBUTTON2, false);
  Pump();
  ASSERT_NE(P->Last("ldown"), nullptr);
  EXPECT_TRUE(P->Last("ldown")->Shift.Contains(ssTouch));
  ASSERT_NE(P->Last("rdown"), nullptr);
  EXPECT_TRUE(P->Last("rdown")->Shift.Contains(ssPen));
  EXPECT_FALSE(P->Last("rdown")->Shift.Contains(ssTouch));
  ASSERT_NE(P->Last("mdown"), nullptr);
  EXPECT_TRUE(P->Last("mdown")->Shift.Contains(ssMiddle));
  EXPECT_FALSE(P->Last("mdown")->Shift.Contains(ssTouch));
  ASSERT_NE(P->Last("xdown"), nullptr);
  EXPECT_TRUE(P->Last("xdown")->Shift.Contains(ssExtra2));
  EXPECT_EQ(P->Count("click"), 1); // only the left button clicks
}

TEST_F(TMouseTest, DoubleClickRaisesDblClickAndMarksTheSecondPress) {
  TProbe* P = AddProbe(10, 10, 50, 40);
  HeadlessClick(120, 120);
  HeadlessClick(120, 120);
  Pump();
  EXPECT_EQ(P->Count("dblclick"), 1);
  ASSERT_EQ(P->Count("ldown"), 2);
  // The second press still arrives as an ordinary press, told apart by ssDouble.
  EXPECT_TRUE(P->Last("ldown")->Shift.Contains(ssDouble));
  // Takes the flag out of the set. The same two clicks now count as separate presses, so the
  // dblclick count stays at the 1 from above.
  P->ControlStyle >> csDoubleClicks;
  HeadlessResetInput();
  HeadlessClick(120, 120);
  HeadlessClick(120, 120);
  Pump();
  EXPECT_EQ(P->Count("dblclick"), 1);
  EXPECT_FALSE(P->Last("ldown")->Shift.Contains(ssDouble));
}

TEST_F(TMouseTest, CaptureIsHeldThroughADragAndLostToAnotherWindow) {
  TProbe* P = AddProbe(10, 10, 50, 40);
  TProbe* Other = AddProbe(200, 10, 50, 40);
  HeadlessMouseMove(120, 120);
  HeadlessMouseButton(VK_LBUTTON, true);
  Pump(); // the press takes the capture before the pointer moves on
  HeadlessMouseMove(320, 130); // over the other control
  HeadlessMouseMove(20, 20);   // outside the form
  Pump();
  // The pointer passed over Other, at form position (220, 30), but the capture kept that move away
  // from it.
  EXPECT_EQ(Other->Count("move"), 0);
  ASSERT_NE(P->Last("move"), nullptr);
  // 20 - 100 - 10 = -90: positions outside the control come through as negative numbers and are
  // not clipped.
  EXPECT_EQ(P->Last("move")->X, -90);
  EXPECT_EQ(P->Last("move")->Y, -90);
  EXPECT_TRUE(P->Last("move")->Shift.Contains(ssLeft));

  TForm Thief(nullptr, 0);
  Thief.SetBorderStyle(TFormBorderStyle::bsNone);
  Thief.SetBounds(600, 100, 50, 50);
  Thief.Show();
  // Another window takes the capture in the middle of the press, which must cancel it and clear
  // the capture control.
  SetCapture(Thief.Handle());
  Pump();
  EXPECT_EQ(P->Count("cancel"), 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  // Gives the capture up again, so that the release below goes to the form under the pointer. It
  // lands on the probe, but without a live press it makes no click.
  ReleaseCapture();
  HeadlessMouseMove(120, 120);
  HeadlessMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_EQ(P->Count("click"), 0); // the press was cancelled
}

TEST_F(TMouseTest, EnterAndLeaveFollowThePointer) {
  TProbe* A = AddProbe(10, 10, 50, 40);
  TProbe* B = AddProbe(100, 10, 50, 40);
  struct TFormSide {
    int Enters = 0;
    void Enter(TObject*) { ++Enters; }
  } Side;
  A->OnMouseEnter = TNotifyEvent(&Side, &TFormSide::Enter);
  // The three stops are form positions (20, 20) in A, (110, 20) in B and (50, 80) on neither.
  // Pumping after each one lets the form handle every stop by itself.
  HeadlessMouseMove(120, 120);
  Pump();
  HeadlessMouseMove(210, 120);
  Pump();
  HeadlessMouseMove(150, 180);
  Pump();
  EXPECT_EQ(A->Count("enter"), 1);
  EXPECT_EQ(A->Count("leave"), 1);
  EXPECT_EQ(B->Count("enter"), 1);
  EXPECT_EQ(B->Count("leave"), 1);
  EXPECT_EQ(Side.Enters, 1);
  // Off both probes, the form itself is the control under the mouse.
  EXPECT_EQ(GetMouseControl(), Form);
}

TEST_F(TMouseTest, ControlAtPosSkipsTransparentAndDisabledControls) {
  TProbe* Bottom = AddProbe(10, 10, 100, 100);
  TProbe* Top = AddProbe(10, 10, 100, 100);
  // Both probes cover the same area, and the one added later lies on top.
  EXPECT_EQ(Form->ControlAtPos({50, 50}, false), Top);
  Top->Transparent = true;
  EXPECT_EQ(Form->ControlAtPos({50, 50}, false), Bottom);
  Top->Transparent = false;
  // A disabled control is passed over unless the second argument admits it, and then the topmost
  // one is found again.
  Top->SetEnabled(false);
  EXPECT_EQ(Form->ControlAtPos({50, 50}, false), Bottom);
  EXPECT_EQ(Form->ControlAtPos({50, 50}, true), Top);
  // FindDragTarget takes screen coordinates: (150, 150) is the form position (50, 50) used above.
  // At (250, 250) there is no probe, so the form itself is the answer.
  EXPECT_EQ(FindDragTarget({150, 150}, true), Top);
  EXPECT_EQ(FindDragTarget({150, 150}, false), Bottom);
  EXPECT_EQ(FindDragTarget({250, 250}, false), Form);
  Bottom->SetVisible(false);
  // Bottom is hidden and Top still disabled, so nothing is left at this point.
  EXPECT_EQ(Form->ControlAtPos({50, 50}, false), nullptr);
  EXPECT_EQ(Form->ControlAtPos({5, 5}, false), nullptr);
  Top->BringToFront();
  // The list runs from the bottom of the stack to its top, so the front control is the last entry.
  EXPECT_EQ(Form->GraphicControls().back(), Top);
  Top->SendToBack();
  EXPECT_EQ(Form->GraphicControls().front(), Top);
}

TEST_F(TMouseTest, RightClickOpensThePopupMenuForTheControl) {
  TProbe* P = AddProbe(10, 10, 50, 40);
  auto* Menu = new TPopupMenu(Form);
  struct TSide {
    TComponent* Seen = nullptr;
    TPopupMenu* Menu = nullptr;
    // The component is read while the menu opens, as the menu knows at that moment which control
    // it was opened for.
    void Popped(TObject*) { Seen = Menu->PopupComponent(); }
    bool Eat = false;
    void Context(TObject*, TPoint, bool& Handled) { Handled = Eat; }
  } Side;
  Side.Menu = Menu;
  Menu->OnPopup = TNotifyEvent(&Side, &TSide::Popped);
  P->SetPopupMenu(Menu);
  P->OnContextPopup = TContextPopupEvent(&Side, &TSide::Context);
  HeadlessClick(130, 130, VK_RBUTTON);
  Pump();
  EXPECT_EQ(Side.Seen, P);
  EXPECT_EQ(Menu->PopupPoint(), TPoint(130, 130));
  Side.Seen = nullptr;
  // The context event now reports the click as handled, which must keep the menu from opening;
  // Seen therefore stays null.
  Side.Eat = true;
  HeadlessClick(130, 130, VK_RBUTTON);
  Pump();
  EXPECT_EQ(Side.Seen, nullptr);
  // The form owns the menu, but it may be freed earlier; the probe must then lose its reference
  // instead of keeping a dangling one.
  delete Menu;
  EXPECT_EQ(P->PopupMenu(), nullptr);
}

TEST_F(TMouseTest, WheelGoesToTheFocusedControlAndUpToItsParents) {
  // A control with a window of its own, since it has to take the keyboard focus.
  auto* Child = new TCustomControl(Form);
  Child->SetBounds(10, 10, 100, 100);
  Child->SetParent(Form);
  Child->SetTabStop(true);
  struct TSide {
    std::vector<TObject*> Seen;
    bool Take = false;
    int Delta = 0;
    TPoint Where;
    void Wheel(TObject* Sender, TShiftState, int D, TPoint P, bool& Handled) {
      Seen.push_back(Sender);
      Delta = D;
      Where = P;
      // Take decides whether the wheel message stops here or goes on to the parent.
      Handled = Take;
    }
  } Side;
  Child->OnMouseWheel = TMouseWheelEvent(&Side, &TSide::Wheel);
  Form->OnMouseWheel = TMouseWheelEvent(&Side, &TSide::Wheel);
  Child->SetFocus();
  Pump();
  ASSERT_TRUE(Child->Focused());
  HeadlessMouseMove(150, 150);
  HeadlessMouseWheel(-240);
  Pump();
  // Unhandled, the message climbs from the focused child to the form, with the whole delta of -240
  // in one call.
  EXPECT_EQ(Side.Seen, (std::vector<TObject*>{Child, Form}));
  EXPECT_EQ(Side.Delta, -240);
  // The position stays in screen coordinates and is not converted for the control.
  EXPECT_EQ(Side.Where, TPoint(150, 150));
  Side.Seen.clear();
  Side.Take = true;
  HeadlessMouseWheel(120);
  Pump();
  // Once the child takes the message, the form does not see it.
  EXPECT_EQ(Side.Seen, (std::vector<TObject*>{Child}));
}

TEST_F(TMouseTest, GesturesReachTheControlUnderThem) {
  TProbe* P = AddProbe(10, 10, 50, 40);
  struct TSide {
    TObject* Sender = nullptr;
    TGestureEventInfo Info;
    void Gesture(TObject* S, const TGestureEventInfo& I, bool& Handled) {
      Sender = S;
      Info = I;
      Handled = true;
    }
  } Side;
  P->OnGesture = TGestureEvent(&Side, &TSide::Gesture);
  // The screen point (125, 130) becomes (15, 20) inside the probe, and the last argument arrives
  // as Distance.
  HeadlessGesture(125, 130, GID_ZOOM, GF_BEGIN, 200);
  Pump();
  EXPECT_EQ(Side.Sender, P);
  EXPECT_EQ(Side.Info.GestureID, igiZoom);
  EXPECT_EQ(Side.Info.Location, TPoint(15, 20));
  EXPECT_EQ(Side.Info.Distance, 200);
  EXPECT_TRUE(Side.Info.Flags.Contains(gfBegin));
  Side.Sender = nullptr;
  HeadlessGesture(250, 250, GID_ROTATE, 0, GID_ROTATE_ANGLE_TO_ARGUMENT(1.0));
  Pump();
  EXPECT_EQ(Side.Sender, nullptr); // nothing handles it on the form
}

TEST_F(TMouseTest, TabletOptionChangesReachChildrenThatFollowTheirParent) {
  TProbe* Follows = AddProbe(10, 10, 20, 20);
  TProbe* Own = AddProbe(40, 10, 20, 20);
  // Setting its own options stops Own from following the form, so the later change must pass it
  // by.
  Own->Touch()->SetTabletOptions({toPressAndHold});
  // Cleared after the setup, so that only the form's change is counted.
  Follows->Events.clear();
  Own->Events.clear();
  Form->Touch()->SetTabletOptions({toFlickFallbackKeys});
  EXPECT_EQ(Follows->Count("tablet"), 1);
  EXPECT_EQ(Own->Count("tablet"), 0);
  EXPECT_TRUE(Follows->Touch()->TabletOptions().Contains(toFlickFallbackKeys));
}

using TPaintTest = TFormTest;

TEST_F(TPaintTest, WindowlessControlsPaintOnTheirParentsWindowInZOrder) {
  Form->SetColor(clWhite);
  TProbe* A = AddProbe(10, 10, 40, 40);
  TProbe* B = AddProbe(30, 30, 40, 40);
  A->PaintColor = clRed;
  B->PaintColor = clBlue;
  Form->Repaint();
  Pump();
  HWND W = Form->Handle();
  // The mask drops the top byte and leaves red, green and blue. The overlap of the two probes runs
  // from 30 to 49 on both axes, so (40, 40) shows which one is in front.
  EXPECT_EQ(HeadlessPixel(W, 15, 15) & 0xFFFFFF, 0xFF0000u);  // red
  EXPECT_EQ(HeadlessPixel(W, 40, 40) & 0xFFFFFF, 0x0000FFu);  // blue above red
  EXPECT_EQ(HeadlessPixel(W, 100, 100) & 0xFFFFFF, 0xFFFFFFu); // the form's colour
  B->SetVisible(false);
  Pump();
  // Hiding B must repaint the area it covered without a call to Repaint, and A shows again there.
  EXPECT_EQ(HeadlessPixel(W, 40, 40) & 0xFFFFFF, 0xFF0000u);
}

} // namespace
