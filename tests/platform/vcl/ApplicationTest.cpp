/*
 * Runs the global Application and Screen objects against headless windows, monitors and input. A
 * plain window of a separate class plays the host: forms are parented into it, the application
 * adopts its handle, and its message loop drives idle processing. Both globals outlive each test,
 * so handles, events and displays changed here are put back before the test ends. Events are bound
 * to small local structs, which is why most handlers must be cleared while their struct still
 * exists.
 */
#include "tests/platform/vcl/VclTestSupport.h"

namespace {

LRESULT PlainWndProc(HWND W, UINT M, WPARAM WP, LPARAM LP) { return DefWindowProc(W, M, WP, LP); }

// A window of someone else's, such as a host's plugin window.
HWND ForeignWindow() {
  WNDCLASS C;
  if (!GetClassInfo(nullptr, "ForeignHost", &C)) {
    C.lpfnWndProc = &PlainWndProc;
    C.lpszClassName = "ForeignHost";
    RegisterClass(&C);
  }
  HWND W = CreateWindowEx(0, "ForeignHost", "Host", WS_POPUP, 50, 60, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(W, SW_SHOW);
  return W;
}

TEST(ParentWindow, AFormLivesInAForeignWindowAndLeavesIt) {
  HeadlessResetInput();
  HWND Host = ForeignWindow();
  TForm F(nullptr, 0);
  F.SetBorderStyle(TFormBorderStyle::bsNone);
  F.SetBounds(10, 20, 100, 80);
  // Set before Show, so that the form's window is created as a child of the host.
  F.SetParentWindow(Host);
  F.Show();
  Application->ProcessMessages();
  ASSERT_TRUE(F.HandleAllocated());
  EXPECT_EQ(GetParent(F.Handle()), Host);
  EXPECT_TRUE(IsWindowVisible(F.Handle()));
  // The host's origin (50, 60) plus the form's bounds (10, 20); without a border the client area
  // starts at the form's corner.
  EXPECT_EQ(F.ClientOrigin(), TPoint(60, 80));
  // The host has no control behind it, so the lookup must cope with a foreign handle.
  EXPECT_EQ(TWinControl::FindControl(Host), nullptr);
  // A click in the host's window at the form's place reaches the form's control.
  auto* P = new TProbe(&F);
  P->SetBounds(0, 0, 30, 30);
  P->SetParent(&F);
  // The form's client origin is (60, 80), so this hits (5, 5), inside the 30 by 30 probe.
  HeadlessClick(65, 85);
  Application->ProcessMessages();
  EXPECT_EQ(P->Count("click"), 1);
  F.Hide();
  // Taking the form out gives up its window while the host still exists, so destroying the host
  // below does not take the form's window with it.
  F.SetParentWindow(nullptr);
  EXPECT_FALSE(F.HandleAllocated());
  DestroyWindow(Host);
}

TEST(ApplicationHandle, AdoptedWindowsAreNeverDestroyed) {
  HWND Host = ForeignWindow();
  Application->SetHandle(Host);
  EXPECT_EQ(Application->Handle(), Host);
  Application->SetHandle(nullptr);
  EXPECT_TRUE(IsWindow(Host));
  // With the adopted handle dropped, the application has a window of its own again, which adopting
  // the host once more replaces.
  HWND Own = Application->Handle();
  ASSERT_NE(Own, nullptr);
  Application->SetHandle(Host);
  EXPECT_FALSE(IsWindow(Own)); // its own window goes
  Application->SetHandle(nullptr);
  DestroyWindow(Host);
}

TEST(ApplicationHandle, TheMainFormHandleRequestCanBeAnswered) {
  struct TSide {
    HWND Answer;
    // The answer goes back through the reference parameter.
    void Get(HWND& H) { H = Answer; }
  } Side{reinterpret_cast<HWND>(intptr_t(0x1234))};
  EXPECT_EQ(Application->MainFormHandle(), nullptr);
  Application->OnGetMainFormHandle = TGetHandleEvent(&Side, &TSide::Get);
  EXPECT_EQ(Application->MainFormHandle(), Side.Answer);
  // Side ends with this test, but Application keeps the delegate, so it must be cleared.
  Application->OnGetMainFormHandle = nullptr;
}

TEST(ApplicationIdle, RunsOnceWhenTheQueueRunsDryInAHostsLoopOrItsOwn) {
  struct TSide {
    int Idles = 0;
    HWND Wake = nullptr;
    void Idle(TObject*, bool& Done) {
      // While Wake is null the handler posts a quit message, which makes GetMessage return 0 and
      // ends the host's loop after one idle. With Wake set it posts an ordinary message, which
      // lets HandleMessage return.
      ++Idles;
      // Something to do again, so that the loops below come back.
      if (Wake) PostMessage(Wake, WM_USER, 0, 0);
      else PostQuitMessage(0);
      Done = true;
    }
  } Side;
  Application->OnIdle = TIdleEvent(&Side, &TSide::Idle);
  // A host's own loop, not the application's: idle comes from the window system.
  MSG M;
  while (GetMessage(&M, nullptr, 0, 0)) DispatchMessage(&M);
  EXPECT_EQ(Side.Idles, 1);
  HWND W = ForeignWindow();
  // Wake is still null here, so the window's paint has to be pumped without an idle call, which
  // would post another quit.
  Application->ProcessMessages(); // its first paint
  Side.Wake = W;
  Application->HandleMessage(); // nothing queued: idles once, then waits for the posted message
  EXPECT_EQ(Side.Idles, 2);
  Application->OnIdle = nullptr;
  Application->ProcessMessages();
  // The quit message was taken by the host's own loop, so the application must not count as
  // terminated.
  EXPECT_FALSE(Application->Terminated());
  DestroyWindow(W);
}

TEST(Screen, MonitorsAndWorkAreasComeFromTheDisplays) {
  // Each monitor has bounds, a work area and two resolutions. A's work area is 40 pixels shorter
  // than its bounds; B's resolutions differ so that the check for 144 shows which one is reported.
  THeadlessMonitor A{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, 96};
  THeadlessMonitor B{{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, 144, 160};
  HeadlessSetMonitors({A, B});
  EXPECT_EQ(Screen->MonitorCount(), 2);
  EXPECT_TRUE(Screen->Monitors(0)->Primary());
  EXPECT_EQ(Screen->WorkAreaRect(), TRect(0, 0, 1920, 1040));
  TMonitor* Second = Screen->MonitorFromPoint({2000, 500});
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->MonitorNum(), 1);
  EXPECT_EQ(Second->BoundsRect(), TRect(1920, 0, 3200, 1024));
  EXPECT_EQ(Second->PixelsPerInch(), 144);
  // With mdNull a point outside both monitors gives null instead of a nearby monitor.
  EXPECT_EQ(Screen->MonitorFromPoint({5000, 5000}, mdNull), nullptr);
  // The union of both: B reaches furthest right, A furthest down.
  EXPECT_EQ(Screen->DesktopRect(), TRect(0, 0, 3200, 1080));
  HeadlessSetScreenDpi(120);
  EXPECT_EQ(Screen->PixelsPerInch(), 120);
  HeadlessResetDisplays();
}

TEST(Screen, TheActiveFormFollowsActivation) {
  HeadlessResetInput();
  TForm A(nullptr, 0), B(nullptr, 0);
  struct TSide {
    int Activations = 0;
    void Activated(TObject*) { ++Activations; }
  } Side;
  B.OnActivate = TNotifyEvent(&Side, &TSide::Activated);
  A.Show();
  SetActiveWindow(A.Handle());
  Application->ProcessMessages();
  EXPECT_EQ(Screen->ActiveForm(), &A);
  EXPECT_TRUE(A.Active());
  B.Show();
  SetActiveWindow(B.Handle());
  Application->ProcessMessages();
  EXPECT_EQ(Screen->ActiveForm(), &B);
  EXPECT_FALSE(A.Active());
  EXPECT_EQ(Side.Activations, 1);
}

TEST(Screen, FormsAreListedAndTheCursorOverridesControls) {
  // Counted relative to what is there already; a new form is appended, so its index is the old
  // count.
  int Before = Screen->FormCount();
  {
    TForm F(nullptr, 0);
    EXPECT_EQ(Screen->FormCount(), Before + 1);
    EXPECT_EQ(Screen->Forms(Before), &F);
  }
  EXPECT_EQ(Screen->FormCount(), Before);
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(GetCursor(), CursorHandle(crHourGlass));
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

} // namespace
