// Touch: inputs reaching the window under the finger, with identifiers, flags and contact
// sizes; mouse messages made from touch; gestures; touch hit testing helpers.
#include <gtest/gtest.h>

#include "tests/platform/system/TestWindows.h"

namespace {

// Two touch windows side by side, the left one covering x 0 to 99 and the right one 100 to 199.
// Each has its own recorder, so a contact's x decides which log it belongs in.
class TouchTest : public ::testing::Test {
protected:
  void SetUp() override {
    HeadlessResetInput();
    Left = MakeWindow(&LeftRec, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    Right = MakeWindow(&RightRec, WS_POPUP | WS_VISIBLE, {100, 0, 200, 100});
    RegisterTouchWindow(Left, 0);
    RegisterTouchWindow(Right, 0);
    // Handles what creation left in the queue before the logs are cleared, so the tests count only
    // messages caused by their own input.
    HeadlessProcessMessages();
    LeftRec.Clear();
    RightRec.Clear();
  }
  void TearDown() override {
    // The windows go while the recorders, members of the fixture, are still alive, since
    // destruction sends messages into their logs.
    DestroyWindow(Left);
    DestroyWindow(Right);
    HeadlessProcessMessages();
    HeadlessResetInput();
  }
  // The inputs of every WM_TOUCH a window got (read and closed while handled).
  static void Collect(TRecorder& R, std::vector<std::vector<TOUCHINPUT>>& Out) {
    // Out is held by reference, so the vector must live as long as touches can still arrive.
    R.Handler = [&Out](HWND, UINT M, WPARAM W, LPARAM L) -> std::optional<LRESULT> {
      if (M != WM_TOUCH) return std::nullopt;
      // The low word of wParam is the number of contacts in the message.
      std::vector<TOUCHINPUT> In(LOWORD(W));
      EXPECT_TRUE(GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(L), UINT(In.size()), In.data(), sizeof(TOUCHINPUT)));
      EXPECT_TRUE(CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(L)));
      // Closing ends the handle's life, so a second read must fail.
      EXPECT_FALSE(GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(L), 1, In.data(), sizeof(TOUCHINPUT)));
      Out.push_back(In);
      // Answered here, so the default procedure never gets the handle that was just closed.
      return 0;
    };
  }

  TRecorder LeftRec, RightRec;
  HWND Left = nullptr, Right = nullptr;
};

} // namespace

TEST_F(TouchTest, InputsGoToTheWindowUnderEachFinger) {
  std::vector<std::vector<TOUCHINPUT>> L, R;
  Collect(LeftRec, L);
  Collect(RightRec, R);
  // A contact is its identifier, x, y, flags, and the width and height of the touching area. A
  // size of -1 means that no area is reported, which leaves the mask bit clear for finger 9.
  THeadlessContact Down[] = {{7, 10.25, 20.5, TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY, 8, 6},
                             {9, 150, 50, TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE, -1, -1}};
  HeadlessTouch(Down, 2);
  HeadlessProcessMessages();
  ASSERT_EQ(L.size(), 1u);
  // Both fingers go down in one call, yet each window's message holds only its own contact.
  ASSERT_EQ(L[0].size(), 1u);
  EXPECT_EQ(L[0][0].dwID, 7u);
  EXPECT_EQ(L[0][0].x, 1025); // hundredths of pixels
  EXPECT_EQ(L[0][0].y, 2050);
  EXPECT_TRUE(L[0][0].dwFlags & TOUCHEVENTF_DOWN);
  EXPECT_TRUE(L[0][0].dwFlags & TOUCHEVENTF_PRIMARY);
  EXPECT_TRUE(L[0][0].dwMask & TOUCHINPUTMASKF_CONTACTAREA);
  // Sizes are in hundredths of a pixel as well, so 8 becomes 800.
  EXPECT_EQ(L[0][0].cxContact, 800u);
  EXPECT_EQ(L[0][0].cyContact, 600u);
  ASSERT_EQ(R.size(), 1u);
  EXPECT_EQ(R[0][0].dwID, 9u);
  EXPECT_FALSE(R[0][0].dwMask & TOUCHINPUTMASKF_CONTACTAREA);
  // A finger that slides onto the other window stays with the one where it went down.
  THeadlessContact Move[] = {{7, 120, 20, TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE, -1, -1}};
  HeadlessTouch(Move, 1);
  HeadlessProcessMessages();
  ASSERT_EQ(L.size(), 2u);
  // x 120 lies over the right window, but still reaches the left one as 120 * 100, not clipped to
  // its width of 100.
  EXPECT_EQ(L[1][0].x, 12000);
  EXPECT_EQ(R.size(), 1u);
}

TEST_F(TouchTest, ThePrimaryFingerAlsoMakesSignedMouseMessages) {
  LPARAM Extra = 0;
  LeftRec.Handler = [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The extra info belongs to the message being handled, so it has to be read inside the
    // handler.
    if (M == WM_LBUTTONDOWN) Extra = GetMessageExtraInfo();
    return std::nullopt;
  };
  THeadlessContact Down[] = {{1, 30, 30, TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY, -1, -1}};
  THeadlessContact Up[] = {{1, 30, 30, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, -1, -1}};
  HeadlessTouch(Down, 1);
  HeadlessProcessMessages();
  EXPECT_EQ(LeftRec.Count(WM_TOUCH), 1);
  EXPECT_EQ(LeftRec.Count(WM_TABLET_QUERYSYSTEMGESTURESTATUS), 1);
  EXPECT_EQ(LeftRec.Count(WM_LBUTTONDOWN), 0); // held back: it may become a press and hold
  HeadlessTouch(Up, 1);
  HeadlessProcessMessages();
  ASSERT_EQ(LeftRec.Count(WM_LBUTTONDOWN), 1); // a tap
  EXPECT_EQ(LeftRec.Count(WM_LBUTTONUP), 1);
  // The signature marks mouse messages made from touch or pen, so a window can tell them from
  // those of a real mouse.
  EXPECT_EQ(Extra & SIGNATURE_MASK, MI_WP_SIGNATURE);
  EXPECT_TRUE(Extra & 0x80); // touch, not pen
}

TEST_F(TouchTest, PressAndHoldMakesARightClickUnlessTheWindowDisablesIt) {
  THeadlessContact Down[] = {{1, 30, 30, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, -1, -1}};
  THeadlessContact Up[] = {{1, 31, 30, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, -1, -1}};
  HeadlessTouch(Down, 1);
  // Time passes with the finger still down, which turns the contact into a press and hold. The one
  // pixel of drift on release, from 30 to 31, doesn't cancel it.
  HeadlessAdvanceTime(1000);
  HeadlessTouch(Up, 1);
  HeadlessProcessMessages();
  EXPECT_EQ(LeftRec.Count(WM_RBUTTONDOWN), 1);
  EXPECT_EQ(LeftRec.Count(WM_RBUTTONUP), 1);
  EXPECT_EQ(LeftRec.Count(WM_LBUTTONDOWN), 0);
  // Answering the system-gesture query with press and hold disabled: the press is at once.
  LeftRec.Clear();
  LeftRec.Handler = [](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_TABLET_QUERYSYSTEMGESTURESTATUS) return 0x198319;
    return std::nullopt;
  };
  HeadlessTouch(Down, 1);
  HeadlessProcessMessages();
  // With no hold to wait for, the button goes down with the finger and not, as with a tap, on
  // release.
  EXPECT_EQ(LeftRec.Count(WM_LBUTTONDOWN), 1);
  HeadlessAdvanceTime(1000);
  HeadlessTouch(Up, 1);
  HeadlessProcessMessages();
  EXPECT_EQ(LeftRec.Count(WM_LBUTTONUP), 1);
  EXPECT_EQ(LeftRec.Count(WM_RBUTTONDOWN), 0);
}

TEST_F(TouchTest, WindowsWithoutTouchGetGestures) {
  // Once unregistered, the window gets WM_GESTURE in place of WM_TOUCH.
  UnregisterTouchWindow(Left);
  EXPECT_FALSE(IsTouchWindow(Left, nullptr));
  std::vector<GESTUREINFO> Seen;
  LeftRec.Handler = [&](HWND, UINT M, WPARAM, LPARAM L) -> std::optional<LRESULT> {
    if (M != WM_GESTURE) return std::nullopt;
    GESTUREINFO G;
    EXPECT_TRUE(GetGestureInfo(reinterpret_cast<HGESTUREINFO>(L), &G));
    CloseGestureInfoHandle(reinterpret_cast<HGESTUREINFO>(L));
    // G is the test's own copy, so it can be checked after the handle is closed.
    Seen.push_back(G);
    return 0;
  };
  THeadlessContact Down[] = {{1, 20, 50, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, -1, -1}, {2, 60, 50, TOUCHEVENTF_DOWN, -1, -1}};
  THeadlessContact Up[] = {{1, 20, 50, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, -1, -1}, {2, 60, 50, TOUCHEVENTF_UP, -1, -1}};
  HeadlessTouch(Down, 2);
  HeadlessTouch(Up, 2);
  HeadlessProcessMessages();
  EXPECT_EQ(LeftRec.Count(WM_GESTURENOTIFY), 1);
  EXPECT_EQ(LeftRec.Count(WM_TOUCH), 0);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].dwID, GID_TWOFINGERTAP);
  // The argument is the distance between the fingers, 60 - 20 = 40. The location is their
  // midpoint, (20 + 60) / 2 = 40.
  EXPECT_EQ(Seen[0].ullArguments, 40u);
  EXPECT_EQ(Seen[0].ptsLocation.x, 40);
  // Spreading the fingers zooms; a blocked gesture is not sent.
  GESTURECONFIG NoPan{GID_PAN, 0, GC_PAN};
  SetGestureConfig(Left, 0, 1, &NoPan, sizeof NoPan);
  Seen.clear();
  THeadlessContact Spread[] = {{1, 10, 50, TOUCHEVENTF_MOVE | TOUCHEVENTF_PRIMARY, -1, -1}, {2, 70, 50, TOUCHEVENTF_MOVE, -1, -1}};
  HeadlessTouch(Down, 2);
  HeadlessTouch(Spread, 2);
  HeadlessProcessMessages();
  ASSERT_GE(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].dwID, GID_BEGIN);
  EXPECT_EQ(Seen[1].dwID, GID_ZOOM);
  // The fingers are now at 10 and 70, so the distance has grown from 40 to 60. The zoom comes
  // after a GID_BEGIN that opens the sequence.
  EXPECT_EQ(Seen[1].ullArguments, 60u);
  for (auto& G : Seen) EXPECT_NE(G.dwID, GID_PAN);
}

TEST_F(TouchTest, ProximityEvaluationAndPacking) {
  TOUCH_HIT_TESTING_INPUT In;
  In.point = {50, 50};
  In.boundingBox = {40, 40, 61, 61};
  RECT Inside{0, 0, 100, 100}, Near{55, 0, 100, 100}, Far{500, 500, 600, 600};
  TOUCH_HIT_TESTING_PROXIMITY_EVALUATION E;
  ASSERT_TRUE(EvaluateProximityToRect(&Inside, &In, &E));
  // The touch point lies inside the rectangle, which gives the best score, 0.
  EXPECT_EQ(E.score, 0);
  ASSERT_TRUE(EvaluateProximityToRect(&Near, &In, &E));
  // Near starts at x 55, to the right of the point at 50 but within the contact box that ends at
  // 61. It therefore scores worse than 0, and the adjusted point moves to the nearest edge, x 55,
  // with y kept at 50.
  EXPECT_GT(E.score, 0);
  EXPECT_LT(E.score, 4095);
  EXPECT_EQ(E.adjustedPoint.x, 55);
  EXPECT_EQ(E.adjustedPoint.y, 50);
  // A rectangle the contact box doesn't reach gets no score at all; the call fails.
  EXPECT_FALSE(EvaluateProximityToRect(&Far, &In, &E));
  E.score = 77;
  E.adjustedPoint = {-3, 1234};
  LRESULT P = PackTouchHitTestingProximityEvaluation(&In, &E);
  // The result holds the score in bits 0 to 11, x in bits 12 to 37 and y in bits 38 to 63.
  EXPECT_EQ(P & 0xFFF, 77);
  // Shifting left by 26 puts the top bit of x in the sign position, and shifting right by 38
  // brings its 26 bits down with the sign kept, so -3 survives. The left shift is done unsigned to
  // avoid signed overflow.
  EXPECT_EQ(int32_t(int64_t(uint64_t(P) << 26) >> 38), -3);
  EXPECT_EQ(int32_t(int64_t(P) >> 38), 1234);
  EXPECT_TRUE(RegisterTouchHitTestingWindow(Left, TOUCH_HIT_TESTING_CLIENT_MODE));
}

TEST_F(TouchTest, HardwareValuesComeFromTheDisplaySettings) {
  EXPECT_EQ(GetSystemMetrics(SM_MAXIMUMTOUCHES), 0);
  HeadlessSetTouchHardware(NID_INTEGRATED_TOUCH | NID_READY, 10, true, true, false);
  EXPECT_EQ(GetSystemMetrics(SM_DIGITIZER), NID_INTEGRATED_TOUCH | NID_READY);
  EXPECT_EQ(GetSystemMetrics(SM_MAXIMUMTOUCHES), 10);
  EXPECT_EQ(GetSystemMetrics(SM_TABLETPC), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CONVERTIBLESLATEMODE), 0); // 0 means slate mode
  // The reset also undoes the touch hardware settings, which would otherwise carry over into later
  // tests.
  HeadlessResetDisplays();
  EXPECT_EQ(GetSystemMetrics(SM_CONVERTIBLESLATEMODE), 1);
}

TEST_F(TouchTest, PenContactsAreSignedAsPen) {
  UnregisterTouchWindow(Left);
  LPARAM Extra = 0;
  LeftRec.Handler = [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_LBUTTONUP) Extra = GetMessageExtraInfo();
    return std::nullopt;
  };
  THeadlessContact Tap[] = {{3, 40, 40, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY | TOUCHEVENTF_PEN, -1, -1}};
  HeadlessTouch(Tap, 1);
  // The same contact, identifier 3 at the same place, is now lifted, so the two calls make one
  // tap.
  Tap[0].Flags = TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY | TOUCHEVENTF_PEN;
  HeadlessTouch(Tap, 1);
  HeadlessProcessMessages();
  EXPECT_EQ(Extra & SIGNATURE_MASK, MI_WP_SIGNATURE);
  // The signature is the same as for a finger; only this bit, clear here, tells a pen from touch.
  EXPECT_FALSE(Extra & 0x80);
}
