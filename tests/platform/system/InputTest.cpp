// Input routing: hit testing through HTTRANSPARENT, capture and its loss, wheel routing,
// activation refused with MA_NOACTIVATE, focus, double clicks, key state, characters,
// mouse leave tracking, mouse hooks and the cursor.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/system/TestWindows.h"

namespace {

// One popup with two overlapping children, each with a recorder for its messages. Below covers 110
// to 210 on the screen and Above 150 to 250, in both directions, and Above wins where they
// overlap. A test injects input, lets HeadlessProcessMessages deliver it and then reads the
// recorders.
class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    HeadlessResetInput();
    Top = MakeWindow(&TopRec, WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
    Below = MakeWindow(&BelowRec, WS_CHILD | WS_VISIBLE, {10, 10, 110, 110}, Top);
    Above = MakeWindow(&AboveRec, WS_CHILD | WS_VISIBLE, {50, 50, 150, 150}, Top);
    // Creating the windows produces messages of its own. They are delivered and then cleared, so
    // the counts in each test start from 0.
    HeadlessProcessMessages();
    for (TRecorder* R : {&TopRec, &BelowRec, &AboveRec}) R->Clear();
  }
  void TearDown() override {
    // The children go with their parent. This happens here because the recorders are members and
    // must still exist while the windows receive their last messages.
    DestroyWindow(Top);
    HeadlessProcessMessages();
    HeadlessResetInput();
  }
  // Claims to be transparent to hit testing. The empty optional leaves every other message to the
  // normal handling.
  static std::optional<LRESULT> Transparent(HWND, UINT M, WPARAM, LPARAM) {
    if (M == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  }

  TRecorder TopRec, BelowRec, AboveRec;
  HWND Top = nullptr, Below = nullptr, Above = nullptr;
};

} // namespace

TEST_F(InputTest, ClicksGoToTheWindowUnderThePointer) {
  HeadlessClick(170, 170); // only in Above, at (20, 20) of it
  HeadlessProcessMessages();
  // This count is asserted, not just expected, because the next lines index the list and it must
  // not be empty.
  ASSERT_EQ(AboveRec.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(AboveRec.Of(WM_LBUTTONDOWN)[0].LParam, MAKELPARAM(20, 20));
  EXPECT_EQ(AboveRec.Of(WM_LBUTTONDOWN)[0].WParam, MK_LBUTTON);
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONUP), 1);
  EXPECT_EQ(BelowRec.Count(WM_LBUTTONDOWN), 0);
  EXPECT_GE(AboveRec.Count(WM_SETCURSOR), 1);
}

TEST_F(InputTest, HitTransparentLetsClicksThroughToWhatLiesBelow) {
  AboveRec.Handler = Transparent;
  HeadlessClick(180, 180); // Above over Below
  HeadlessProcessMessages();
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONDOWN), 0);
  ASSERT_EQ(BelowRec.Count(WM_LBUTTONDOWN), 1);
  // 180 - 110 = 70: the position is converted to the window that finally receives the click.
  EXPECT_EQ(BelowRec.Of(WM_LBUTTONDOWN)[0].LParam, MAKELPARAM(70, 70));
  // With both children transparent the search ends at Top. WindowFromPoint asks the same hit-test
  // question and agrees.
  BelowRec.Handler = Transparent;
  HeadlessClick(180, 180);
  HeadlessProcessMessages();
  EXPECT_EQ(TopRec.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(WindowFromPoint(POINT{180, 180}), Top);
}

TEST_F(InputTest, DisabledChildrenPassClicksToTheirParent) {
  EnableWindow(Above, FALSE);
  // This point lies beyond Below, which ends at 210, so the parent is the only other window that
  // could receive the click.
  HeadlessClick(230, 230);
  HeadlessProcessMessages();
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(TopRec.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, CaptureTakesThePointerEverywhereUntilLost) {
  SetCapture(Below);
  HeadlessMouseMove(400, 50); // outside every window
  HeadlessProcessMessages();
  ASSERT_EQ(BelowRec.Count(WM_MOUSEMOVE), 1);
  // The macros keep the sign. Below starts at 110, so the point is (400 - 110, 50 - 110) = (290,
  // -60); a plain low or high word would turn -60 into 65476.
  POINT P{GET_X_LPARAM(BelowRec.Of(WM_MOUSEMOVE)[0].LParam), GET_Y_LPARAM(BelowRec.Of(WM_MOUSEMOVE)[0].LParam)};
  EXPECT_EQ(P.x, 290);
  EXPECT_EQ(P.y, -60);
  EXPECT_EQ(AboveRec.Count(WM_SETCURSOR), 0);
  SetCapture(Above);
  // No messages are processed in between: the notice arrives while SetCapture runs, and names the
  // new holder.
  ASSERT_EQ(BelowRec.Count(WM_CAPTURECHANGED), 1);
  EXPECT_EQ(BelowRec.Of(WM_CAPTURECHANGED)[0].LParam, reinterpret_cast<LPARAM>(Above));
  EXPECT_EQ(GetCapture(), Above);
  ReleaseCapture();
  EXPECT_EQ(AboveRec.Count(WM_CAPTURECHANGED), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  // Destroying the holder takes the capture away too.
  TRecorder R;
  HWND Extra = MakeWindow(&R, WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, Top);
  SetCapture(Extra);
  DestroyWindow(Extra);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, WheelGoesToTheFocusFirstAndUpToItsParents) {
  SetFocus(Below);
  HeadlessMouseMove(250, 250); // over Above, but Below has the focus
  HeadlessMouseWheel(-WHEEL_DELTA);
  HeadlessProcessMessages();
  ASSERT_EQ(BelowRec.Count(WM_MOUSEWHEEL), 1);
  // The delta is the signed high word of WParam, so turning the wheel back gives a negative
  // number.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(BelowRec.Of(WM_MOUSEWHEEL)[0].WParam), -WHEEL_DELTA);
  EXPECT_EQ(BelowRec.Of(WM_MOUSEWHEEL)[0].LParam, MAKELPARAM(250, 250)); // screen coordinates
  EXPECT_EQ(TopRec.Count(WM_MOUSEWHEEL), 1); // not handled by Below: its parent gets it
  EXPECT_EQ(AboveRec.Count(WM_MOUSEWHEEL), 0);
  BelowRec.Handler = [](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // A returned value, even 0, counts as handled and stops the message from travelling up to the
    // parent.
    if (M == WM_MOUSEWHEEL) return 0;
    return std::nullopt;
  };
  HeadlessMouseWheel(WHEEL_DELTA);
  HeadlessProcessMessages();
  // Still the one message from the first turn: the second stopped at Below.
  EXPECT_EQ(TopRec.Count(WM_MOUSEWHEEL), 1);
}

TEST_F(InputTest, MouseActivationCanBeRefused) {
  TRecorder PopRec;
  PopRec.Handler = [](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return std::nullopt;
  };
  HWND Popup = MakeWindow(&PopRec, WS_POPUP, {500, 500, 600, 600}, Top, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  // Shows the popup without activating it, and Top is made active explicitly, so that only the
  // click could change the active window.
  ShowWindow(Popup, SW_SHOWNA);
  SetActiveWindow(Top);
  HeadlessClick(550, 550);
  HeadlessProcessMessages();
  EXPECT_EQ(PopRec.Count(WM_MOUSEACTIVATE), 1);
  EXPECT_EQ(PopRec.Count(WM_LBUTTONDOWN), 1); // the click itself arrives
  EXPECT_EQ(GetActiveWindow(), Top);
  EXPECT_EQ(PopRec.Count(WM_ACTIVATE), 0);
  // Answered MA_ACTIVATE, the click activates: the old window hears it first.
  PopRec.Handler = nullptr;
  TopRec.Clear();
  HeadlessClick(550, 550);
  HeadlessProcessMessages();
  EXPECT_EQ(GetActiveWindow(), Popup);
  ASSERT_EQ(PopRec.Count(WM_ACTIVATE), 1);
  EXPECT_EQ(LOWORD(PopRec.Of(WM_ACTIVATE)[0].WParam), WA_CLICKACTIVE);
  EXPECT_EQ(TopRec.Count(WM_NCACTIVATE), 1);
  EXPECT_EQ(LOWORD(TopRec.Of(WM_ACTIVATE)[0].WParam), WA_INACTIVE);
  EXPECT_EQ(GetFocus(), Popup); // the default activation handling focuses the window
  DestroyWindow(Popup);
}

TEST_F(InputTest, FocusMessagesNameTheOtherWindow) {
  SetFocus(Below);
  AboveRec.Clear();
  BelowRec.Clear();
  // SetFocus returns the window that had the focus before. The recorders were cleared after the
  // first call, so just this change is counted.
  EXPECT_EQ(SetFocus(Above), Below);
  ASSERT_EQ(BelowRec.Count(WM_KILLFOCUS), 1);
  EXPECT_EQ(BelowRec.Of(WM_KILLFOCUS)[0].WParam, reinterpret_cast<WPARAM>(Above));
  ASSERT_EQ(AboveRec.Count(WM_SETFOCUS), 1);
  EXPECT_EQ(AboveRec.Of(WM_SETFOCUS)[0].WParam, reinterpret_cast<WPARAM>(Below));
  ShowWindow(Above, SW_HIDE);
  EXPECT_EQ(GetFocus(), nullptr); // a hidden window cannot keep it
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndPlace) {
  HeadlessClick(170, 170);
  HeadlessClick(171, 170);
  HeadlessClick(172, 170); // a third click starts again
  HeadlessProcessMessages();
  // The second press, one pixel away, completes the double click. The third cannot pair with it
  // and counts as a plain press, which makes two presses and one double click.
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONDOWN), 2);
  AboveRec.Clear();
  // The test moves the clock itself instead of waiting. One millisecond past the limit is enough
  // to make the next press a first one again.
  HeadlessAdvanceTime(GetDoubleClickTime() + 1);
  HeadlessClick(170, 170);
  HeadlessAdvanceTime(GetDoubleClickTime() + 1);
  HeadlessClick(170, 170);
  HeadlessClick(180, 170); // too far from the last
  HeadlessProcessMessages();
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONDBLCLK), 0);
  // Right and extra buttons, with the X button in the high word.
  HeadlessClick(170, 170, VK_RBUTTON);
  HeadlessClick(170, 170, VK_XBUTTON2);
  HeadlessProcessMessages();
  EXPECT_EQ(AboveRec.Count(WM_RBUTTONDOWN), 1);
  ASSERT_EQ(AboveRec.Count(WM_XBUTTONDOWN), 1);
  EXPECT_EQ(GET_XBUTTON_WPARAM(AboveRec.Of(WM_XBUTTONDOWN)[0].WParam), XBUTTON2);
}

TEST_F(InputTest, KeysReachTheFocusAndKeepLeftAndRightApart) {
  SetFocus(Below);
  HeadlessKey(VK_CONTROL, true, true); // right Ctrl
  EXPECT_TRUE(GetAsyncKeyState(VK_RCONTROL) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_LCONTROL) & 0x8000);
  // GetAsyncKeyState follows the key at once, while GetKeyState changes only when the key message
  // is taken from the queue.
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000); // not yet taken from the queue
  HeadlessProcessMessages();
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_RCONTROL) & 0x8000);
  ASSERT_EQ(BelowRec.Count(WM_KEYDOWN), 1);
  // The message carries the general Ctrl code; the extended bit in LParam tells that it was the
  // right one.
  EXPECT_EQ(BelowRec.Of(WM_KEYDOWN)[0].WParam, WPARAM(VK_CONTROL));
  EXPECT_TRUE(BelowRec.Of(WM_KEYDOWN)[0].LParam & KF_EXTENDED_BIT);
  // Ctrl is released first, since a held Ctrl would turn the A into a control character.
  HeadlessKey(VK_CONTROL, false, true);
  HeadlessKeyPress('A');
  HeadlessKey(VK_MENU, true);
  HeadlessKeyPress('X');
  HeadlessKey(VK_MENU, false);
  HeadlessProcessMessages();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  // Only the A produces WM_CHAR: with Alt held, the X arrives as WM_SYSKEYDOWN and WM_SYSCHAR.
  ASSERT_EQ(BelowRec.Count(WM_CHAR), 1);
  EXPECT_EQ(BelowRec.Of(WM_CHAR)[0].WParam, WPARAM('a'));
  EXPECT_EQ(BelowRec.Count(WM_SYSKEYDOWN), 2); // Alt and Alt+X
  EXPECT_EQ(BelowRec.Count(WM_SYSCHAR), 1);
}

TEST_F(InputTest, LeavingATrackedWindowIsReported) {
  HeadlessMouseMove(170, 170);
  HeadlessProcessMessages();
  TRACKMOUSEEVENT T;
  T.dwFlags = TME_LEAVE;
  T.hwndTrack = Above;
  ASSERT_TRUE(TrackMouseEvent(&T));
  // Still inside Above, so nothing is reported; a leave message must come from crossing the edge
  // at 150.
  HeadlessMouseMove(175, 170);
  HeadlessProcessMessages();
  EXPECT_EQ(AboveRec.Count(WM_MOUSELEAVE), 0);
  HeadlessMouseMove(130, 130); // into Below
  HeadlessProcessMessages();
  EXPECT_EQ(AboveRec.Count(WM_MOUSELEAVE), 1);
  // Hover after resting for the hover time.
  T.dwFlags = TME_HOVER;
  T.hwndTrack = Below;
  T.dwHoverTime = 200;
  TrackMouseEvent(&T);
  HeadlessProcessMessages();
  EXPECT_EQ(BelowRec.Count(WM_MOUSEHOVER), 0);
  // 250 is more than the hover time of 200, and the pointer has not moved since tracking began.
  HeadlessAdvanceTime(250);
  HeadlessProcessMessages();
  EXPECT_EQ(BelowRec.Count(WM_MOUSEHOVER), 1);
}

TEST_F(InputTest, MouseHooksSeeAndMayEatMouseMessages) {
  // A lambda without captures is needed to convert to a hook procedure, so the counter is static.
  // It is set to 0 separately because a repeated run of the test would keep the old value.
  static int Seen;
  Seen = 0;
  HHOOK H = SetWindowsHookEx(WH_MOUSE, [](int, WPARAM WP, LPARAM) -> LRESULT {
    if (WP == WM_LBUTTONDOWN) ++Seen;
    // A result other than 0 keeps the message from its window. Releases return 0 and pass.
    return WP == WM_LBUTTONDOWN; // eat presses
  }, nullptr, 0);
  HeadlessClick(170, 170);
  HeadlessProcessMessages();
  // The hook is removed before the checks so that it does not eat presses in later tests.
  UnhookWindowsHookEx(H);
  EXPECT_EQ(Seen, 1);
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONUP), 1);
}

TEST_F(InputTest, TouchMadeMouseMessagesCarryTheSignature) {
  HeadlessMouseMove(170, 170);
  HeadlessMouseButton(VK_LBUTTON, true, MI_WP_SIGNATURE | 0x80);
  MSG M;
  // The filter takes just the press and leaves the move in the queue. The extra information
  // belongs to the message retrieved last, so it has to be read straight after this call.
  ASSERT_TRUE(PeekMessage(&M, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  // The mask drops the low bits, here the 0x80, which are not part of the signature.
  EXPECT_EQ(GetMessageExtraInfo() & SIGNATURE_MASK, MI_WP_SIGNATURE);
  HeadlessMouseButton(VK_LBUTTON, false);
  HeadlessProcessMessages();
  // The ordinary release carries no extra information, so the value of the press must not linger.
  EXPECT_EQ(GetMessageExtraInfo(), 0);
}

TEST_F(InputTest, CursorPositionShapeAndClip) {
  SetCursorPos(130, 140);
  POINT P;
  GetCursorPos(&P);
  EXPECT_EQ(P.x, 130);
  HeadlessProcessMessages();
  EXPECT_GE(BelowRec.Count(WM_MOUSEMOVE), 1); // moving the pointer is a move like any other
  RECT Clip{0, 0, 100, 100};
  ClipCursor(&Clip);
  SetCursorPos(500, 20);
  GetCursorPos(&P);
  // The right edge of the clip is exclusive, so 500 is pulled back to 99.
  EXPECT_EQ(P.x, 99);
  ClipCursor(nullptr);
  HCURSOR Arrow = LoadCursor(nullptr, IDC_ARROW);
  EXPECT_NE(Arrow, nullptr);
  // Loading a system cursor again returns the same shared handle.
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), Arrow);
  SetCursor(Arrow);
  EXPECT_EQ(GetCursor(), Arrow);
  // ShowCursor returns a counter, not a state. The two calls cancel out and leave it at 0 for
  // other tests.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(InputTest, RightButtonReleaseAsksForTheContextMenuUpTheTree) {
  HeadlessClick(170, 170, VK_RBUTTON);
  HeadlessProcessMessages();
  ASSERT_EQ(AboveRec.Count(WM_CONTEXTMENU), 1);
  EXPECT_EQ(AboveRec.Of(WM_CONTEXTMENU)[0].LParam, MAKELPARAM(170, 170)); // screen coordinates
  EXPECT_EQ(TopRec.Count(WM_CONTEXTMENU), 1); // unhandled, it goes to the parent
  SetFocus(Below);
  HeadlessKeyPress(VK_APPS);
  HeadlessProcessMessages();
  ASSERT_EQ(BelowRec.Count(WM_CONTEXTMENU), 1);
  // A menu opened from the keyboard has no pointer position, which is reported as -1.
  EXPECT_EQ(BelowRec.Of(WM_CONTEXTMENU)[0].LParam, -1);
}

TEST_F(InputTest, DroppedFilesReachTheAcceptingWindowBelowThePoint) {
  DragAcceptFiles(Top, TRUE);
  std::vector<std::string> Names;
  POINT At{};
  // The handler holds references to locals that are gone when TearDown destroys Top. Later
  // messages return at the first line, before it touches them.
  TopRec.Handler = [&](HWND, UINT M, WPARAM W, LPARAM) -> std::optional<LRESULT> {
    if (M != WM_DROPFILES) return std::nullopt;
    HDROP D = reinterpret_cast<HDROP>(W);
    char Name[260];
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    for (UINT I = 0; I < DragQueryFile(D, 0xFFFFFFFF, nullptr, 0); ++I) {
      DragQueryFile(D, I, Name, sizeof Name);
      Names.push_back(Name);
    }
    DragQueryPoint(D, &At);
    // The drop data is freed by the receiver, after the names and the point have been read.
    DragFinish(D);
    return 0;
  };
  HeadlessDropFiles(170, 180, {"/tmp/a.fxp", "/tmp/b.wav"}); // over Above, which does not accept
  HeadlessProcessMessages();
  EXPECT_EQ(Names, (std::vector<std::string>{"/tmp/a.fxp", "/tmp/b.wav"}));
  // The point is relative to Top, which accepted the drop: 170 - 100 = 70 and 180 - 100 = 80.
  EXPECT_EQ(At.x, 70);
  EXPECT_EQ(At.y, 80);
  EXPECT_EQ(AboveRec.Count(WM_DROPFILES), 0);
}

TEST_F(InputTest, LayeredTransparentWindowsLetThePointerThrough) {
  TRecorder Over;
  // Lies over the clicked point and above the other windows. It needs both the layered and the
  // transparent style to be skipped by the pointer.
  HWND Glass = MakeWindow(&Over, WS_POPUP | WS_VISIBLE, {150, 150, 200, 200}, nullptr, WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST);
  HeadlessClick(170, 170);
  HeadlessProcessMessages();
  EXPECT_EQ(Over.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(AboveRec.Count(WM_LBUTTONDOWN), 1);
  // Glass has no owner, so it would not go away with Top, and its recorder ends with this test.
  DestroyWindow(Glass);
}
