// Windows: creation and destruction messages, positions and their messages, deferred
// positioning, placement, coordinates, the tree, queues across threads, hooks and idle.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/platform/system/TestWindows.h"

namespace {

// Remembers each window made through Make, so that TearDown can destroy it even when an ASSERT
// leaves the test early.
class WindowTest : public ::testing::Test {
protected:
  void TearDown() override {
    // The recorders are locals of the test body and are gone by now. All windows are detached
    // before the first one is destroyed, as destruction messages would otherwise be logged into
    // freed memory.
    for (HWND W : Made) DetachRecorders(W);
    // Destroying a parent takes its children along, so a later handle in the list may already be
    // dead.
    for (HWND W : Made)
      if (IsWindow(W)) DestroyWindow(W);
    HeadlessProcessMessages();
    HeadlessResetInput();
  }
  HWND Make(TRecorder* R, DWORD Style, RECT Rect, HWND Parent = nullptr, DWORD Ex = 0) {
    HWND W = MakeWindow(R, Style, Rect, Parent, Ex);
    Made.push_back(W);
    return W;
  }
  std::vector<HWND> Made;
};

} // namespace

TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
  TRecorder R;
  HWND W = Make(&R, WS_POPUP, {10, 20, 110, 70});
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(R.Messages(), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // WM_SIZE carries the client size, 110 - 10 = 100 by 70 - 20 = 50, and WM_MOVE the client
  // origin. This popup has no frame, so both match the window's own rectangle.
  EXPECT_EQ(R.Of(WM_SIZE)[0].LParam, MAKELPARAM(100, 50));
  EXPECT_EQ(R.Of(WM_MOVE)[0].LParam, MAKELPARAM(10, 20));
  EXPECT_FALSE(IsWindowVisible(W));
  // A failing WM_CREATE destroys the window and fails the creation.
  TRecorder F;
  F.Handler = [](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_CREATE) return -1;
    return std::nullopt;
  };
  // Called directly and not through Make, since a failed creation leaves no window to clean up.
  EXPECT_EQ(MakeWindow(&F, WS_POPUP, {0, 0, 1, 1}), nullptr);
  EXPECT_EQ(F.Count(WM_DESTROY), 1);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, DestructionReachesChildrenParentFirstAndFreesLast) {
  TRecorder P, C;
  HWND Parent = Make(&P, WS_POPUP, {0, 0, 100, 100});
  HWND Child = Make(&C, WS_CHILD, {0, 0, 10, 10}, Parent);
  // Both handlers write to one list, because two separate logs couldn't show how the messages of
  // parent and child interleave.
  std::vector<std::pair<char, UINT>> Order;
  P.Handler = [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_DESTROY || M == WM_NCDESTROY) Order.push_back({'P', M});
    return std::nullopt;
  };
  C.Handler = [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_DESTROY || M == WM_NCDESTROY) Order.push_back({'C', M});
    return std::nullopt;
  };
  EXPECT_TRUE(DestroyWindow(Parent));
  EXPECT_FALSE(IsWindow(Child));
  // WM_DESTROY goes down the tree and WM_NCDESTROY comes back up. A parent can therefore still
  // reach its children in its WM_DESTROY, and they are finished by the time it gets WM_NCDESTROY.
  EXPECT_EQ(Order, (std::vector<std::pair<char, UINT>>{{'P', WM_DESTROY}, {'C', WM_DESTROY}, {'C', WM_NCDESTROY}, {'P', WM_NCDESTROY}}));
  // A dead handle gives null.
  EXPECT_EQ(GetParent(Child), nullptr);
}

TEST_F(WindowTest, SetWindowPosSendsChangingChangedMoveAndSize) {
  TRecorder R;
  HWND W = Make(&R, WS_POPUP, {0, 0, 50, 50});
  // Drops the creation messages, so the comparison below sees only what SetWindowPos sends.
  R.Clear();
  ASSERT_TRUE(SetWindowPos(W, nullptr, 5, 6, 70, 80, SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_EQ(R.Messages(), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  RECT Rect;
  GetWindowRect(W, &Rect);
  EXPECT_EQ(Rect.left, 5);
  // Top 6 plus height 80.
  EXPECT_EQ(Rect.bottom, 86);
  // Only a move: no size message, and the changed record says so.
  R.Clear();
  // The zero width and height are ignored because of SWP_NOSIZE.
  SetWindowPos(W, nullptr, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(R.Count(WM_SIZE), 0);
  auto Changed = R.Of(WM_WINDOWPOSCHANGED);
  ASSERT_EQ(Changed.size(), 1u);
  // The changing message may correct the position.
  R.Handler = [](HWND, UINT M, WPARAM, LPARAM L) -> std::optional<LRESULT> {
    // The record is changed in place and the message still goes on to the default procedure. The
    // requested width of 200 becomes 33, while the untouched height stays 200.
    if (M == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(L)->cx = 33;
    return std::nullopt;
  };
  SetWindowPos(W, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(W, &Rect);
  EXPECT_EQ(Rect.right, 33);
  EXPECT_EQ(Rect.bottom, 200);
  R.Handler = nullptr;
  R.Clear();
  // SWP_NOSENDCHANGING leaves out the changing message, so a window gets no chance to correct this
  // call.
  SetWindowPos(W, nullptr, 1, 1, 1, 1, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING);
  EXPECT_EQ(R.Count(WM_WINDOWPOSCHANGING), 0);
}

TEST_F(WindowTest, NonClientSizeComesFromTheWindowProcedure) {
  TRecorder R;
  // Set before the window is made, because the client area is already worked out during creation.
  R.Handler = [](HWND, UINT M, WPARAM W, LPARAM L) -> std::optional<LRESULT> {
    // With a nonzero wParam, lParam points to NCCALCSIZE_PARAMS. Its first rectangle is the
    // window's on entry and must be the client area's on return.
    if (M == WM_NCCALCSIZE && W) {
      RECT& C = reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0];
      C.left += 3, C.top += 4, C.right -= 5, C.bottom -= 6;
      return 0;
    }
    return std::nullopt;
  };
  HWND W = Make(&R, WS_POPUP, {100, 100, 200, 200});
  RECT C;
  GetClientRect(W, &C);
  // From the 100 by 100 window, 3 + 5 come off the width and 4 + 6 off the height, which leaves 92
  // by 90. The client origin moves to 100 + 3 and 100 + 4.
  EXPECT_EQ(C.right, 92);
  EXPECT_EQ(C.bottom, 90);
  POINT P{0, 0};
  ClientToScreen(W, &P);
  EXPECT_EQ(P.x, 103);
  EXPECT_EQ(P.y, 104);
}

TEST_F(WindowTest, CoordinatesMapThroughTheTree) {
  TRecorder R;
  HWND Top = Make(&R, WS_POPUP | WS_VISIBLE, {100, 50, 400, 350});
  HWND A = Make(&R, WS_CHILD | WS_VISIBLE, {10, 20, 110, 120}, Top);
  HWND B = Make(&R, WS_CHILD | WS_VISIBLE, {5, 5, 50, 50}, A);
  POINT P{1, 2};
  ClientToScreen(B, &P);
  // The offsets of B, A and Top add up: x is 1 + 5 + 10 + 100 = 116 and y is 2 + 5 + 20 + 50 = 77.
  EXPECT_EQ(P.x, 116);
  EXPECT_EQ(P.y, 77);
  ScreenToClient(Top, &P);
  EXPECT_EQ(P.x, 16);
  POINT Q{0, 0};
  MapWindowPoints(B, A, &Q, 1);
  EXPECT_EQ(Q.x, 5);
  EXPECT_EQ(GetAncestor(B, GA_ROOT), Top);
  EXPECT_EQ(GetParent(B), A);
  EXPECT_TRUE(IsChild(Top, B));
  // The point is in Top's client coordinates and also lies on B's corner, at 10 + 5 and 20 + 5.
  // Only direct children are looked at, so the answer is A. A point that hits no child gives the
  // parent itself.
  EXPECT_EQ(ChildWindowFromPointEx(Top, POINT{15, 25}, CWP_SKIPINVISIBLE), A);
  EXPECT_EQ(ChildWindowFromPointEx(Top, POINT{200, 200}, CWP_ALL), Top);
  // Takes screen coordinates and, unlike the call above, goes down to the deepest window.
  EXPECT_EQ(WindowFromPoint(POINT{116, 77}), B);
  // A window that is not shown is not found.
  ShowWindow(B, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{116, 77}), A);
  EXPECT_FALSE(IsWindowVisible(B));
}

TEST_F(WindowTest, ZOrderOfSiblingsAndTopmostGroup) {
  TRecorder R;
  HWND Top = Make(&R, WS_POPUP, {0, 0, 100, 100});
  HWND A = Make(&R, WS_CHILD, {0, 0, 10, 10}, Top);
  HWND B = Make(&R, WS_CHILD, {0, 0, 10, 10}, Top);
  EXPECT_EQ(GetWindow(Top, GW_CHILD), B); // the last made is on top
  SetWindowPos(A, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(Top, GW_CHILD), A);
  EXPECT_EQ(GetWindow(A, GW_HWNDNEXT), B);
  // The second argument is the window to be placed behind, so A drops below B again.
  SetWindowPos(A, B, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(Top, GW_CHILD), B);
  HWND Normal = Make(&R, WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  HWND Tool = Make(&R, WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  // HWND_TOP raises a window only to the top of its own group, so Normal stays below the topmost
  // Tool.
  SetWindowPos(Normal, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), Tool); // topmost windows stay above
}

TEST_F(WindowTest, DeferredPositionsApplyTogether) {
  TRecorder R;
  HWND Top = Make(&R, WS_POPUP, {0, 0, 100, 100});
  HWND A = Make(&R, WS_CHILD, {0, 0, 10, 10}, Top);
  HWND B = Make(&R, WS_CHILD, {0, 0, 10, 10}, Top);
  HDWP D = BeginDeferWindowPos(2);
  // The call returns the handle to use from then on, so the result has to replace D each time.
  D = DeferWindowPos(D, A, nullptr, 20, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  D = DeferWindowPos(D, B, nullptr, 0, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT Rect;
  GetWindowRect(A, &Rect);
  // Nothing moves until the batch is ended.
  EXPECT_EQ(Rect.left, 0);
  ASSERT_TRUE(EndDeferWindowPos(D));
  GetWindowRect(A, &Rect);
  // Top sits at the screen origin, so the child's position equals its screen position.
  EXPECT_EQ(Rect.left, 20);
  GetWindowRect(B, &Rect);
  EXPECT_EQ(Rect.top, 30);
  // Ending the batch uses up the handle, so it can't be ended twice.
  EXPECT_FALSE(EndDeferWindowPos(D));
}

TEST_F(WindowTest, PlacementMaximisesToTheWorkAreaAndRestores) {
  // Two monitors side by side, the first with a work area 40 pixels shorter than its screen. The
  // window starts at x 1100, so maximising must pick the second monitor.
  HeadlessSetMonitors({{RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 760}, 96, 96}, {RECT{1000, 0, 2000, 800}, RECT{1000, 0, 2000, 800}, 144, 160}});
  TRecorder R;
  HWND W = Make(&R, WS_POPUP | WS_VISIBLE, {1100, 100, 1300, 300});
  ShowWindow(W, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(W));
  RECT Rect;
  GetWindowRect(W, &Rect);
  EXPECT_EQ(Rect.left, 1000);
  EXPECT_EQ(Rect.right, 2000);
  WINDOWPLACEMENT P;
  GetWindowPlacement(W, &P);
  EXPECT_EQ(P.showCmd, UINT(SW_SHOWMAXIMIZED));
  // The placement keeps the rectangle from before maximising, which is what SW_RESTORE goes back
  // to below.
  EXPECT_EQ(P.rcNormalPosition.left, 1100);
  EXPECT_EQ(R.Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
  ShowWindow(W, SW_RESTORE);
  GetWindowRect(W, &Rect);
  EXPECT_EQ(Rect.left, 1100);
  EXPECT_EQ(Rect.bottom, 300);
  HMONITOR M = MonitorFromWindow(W, MONITOR_DEFAULTTONULL);
  MONITORINFO I;
  ASSERT_TRUE(GetMonitorInfo(M, &I));
  EXPECT_EQ(I.rcMonitor.left, 1000);
  // No flag is set, as the second monitor isn't the primary one.
  EXPECT_EQ(I.dwFlags, 0u);
  UINT X, Y;
  GetDpiForMonitor(M, MDT_RAW_DPI, &X, &Y);
  EXPECT_EQ(X, 160u);
  // x -50 is left of both monitors, and MONITOR_DEFAULTTONULL asks for null instead of the nearest
  // one.
  EXPECT_EQ(MonitorFromPoint(POINT{-50, 10}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2000);
  // The monitor layout isn't tied to the window, so it has to be put back for later tests.
  HeadlessResetDisplays();
}

TEST_F(WindowTest, WindowDataAndClassData) {
  TRecorder R;
  HWND W = Make(&R, WS_POPUP, {0, 0, 10, 10});
  SetWindowLongPtr(W, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  EXPECT_EQ(DWORD(GetWindowLongPtr(W, GWL_STYLE)) & WS_CLIPCHILDREN, WS_CLIPCHILDREN);
  // One style change sends the pair of messages once.
  EXPECT_EQ(R.Count(WM_STYLECHANGING), 1);
  EXPECT_EQ(R.Count(WM_STYLECHANGED), 1);
  EXPECT_TRUE(SetWindowText(W, "Trivane"));
  char Text[16];
  // The returned length leaves out the terminating zero, so "Trivane" gives 7.
  EXPECT_EQ(GetWindowText(W, Text, sizeof Text), 7);
  EXPECT_STREQ(Text, "Trivane");
  EXPECT_TRUE(SetProp(W, "Control", reinterpret_cast<HANDLE>(42)));
  EXPECT_EQ(GetProp(W, "Control"), reinterpret_cast<HANDLE>(42));
  // Removing a property hands back its value, so its owner could still free what it refers to.
  EXPECT_EQ(RemoveProp(W, "Control"), reinterpret_cast<HANDLE>(42));
  EXPECT_EQ(GetProp(W, "Control"), nullptr);
  char Name[32];
  GetClassName(W, Name, sizeof Name);
  EXPECT_STREQ(Name, "TrivaneTest");
  EXPECT_FALSE(UnregisterClass("TrivaneTest", nullptr)); // windows of it exist
}

TEST_F(WindowTest, PostedMessagesFiltersAndQuit) {
  TRecorder R;
  HWND W = Make(&R, WS_POPUP, {0, 0, 10, 10});
  PostMessage(W, WM_USER + 1, 1, 0);
  PostMessage(W, WM_USER + 2, 2, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_APP, 3, 0);
  MSG M;
  // The filter takes the second message from behind the first, which stays queued.
  ASSERT_TRUE(PeekMessage(&M, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(M.wParam, 2u);
  ASSERT_TRUE(PeekMessage(&M, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(M.message, WM_USER + 1);
  // A window handle of -1 selects only messages posted to the thread itself. WM_APP therefore
  // comes out although WM_USER + 1 was posted earlier and is still waiting.
  ASSERT_TRUE(PeekMessage(&M, reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(M.message, WM_APP);
  EXPECT_EQ(M.hwnd, nullptr);
  PostQuitMessage(7);
  ASSERT_TRUE(GetMessage(&M, nullptr, 0, 0)); // what was posted before comes first
  EXPECT_EQ(M.message, WM_USER + 1);
  // GetMessage returns zero for WM_QUIT, which ends a usual message loop, and wParam carries the
  // exit code.
  EXPECT_FALSE(GetMessage(&M, nullptr, 0, 0));
  EXPECT_EQ(M.message, WM_QUIT);
  EXPECT_EQ(M.wParam, 7u);
}

TEST_F(WindowTest, MessagesFromOtherThreadsRunOnTheWindowsThread) {
  TRecorder R;
  HWND W = Make(&R, WS_POPUP, {0, 0, 10, 10});
  DWORD Owner = GetCurrentThreadId(), SeenOn = 0;
  R.Handler = [&](HWND, UINT M, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (M == WM_USER + 5) {
      SeenOn = GetCurrentThreadId();
      return 99;
    }
    return std::nullopt;
  };
  std::atomic<LRESULT> Answer{0};
  std::thread T([&] {
    PostMessage(W, WM_USER + 4, 0, 0);
    // Blocks this thread until the owning thread has run the procedure, which happens while that
    // thread is inside its message calls.
    LRESULT A = SendMessage(W, WM_USER + 5, 0, 0);
    Answer = A;
    // Posted only after Answer is stored. The other way round, the loop could wake, still see 0
    // and go back to waiting with nothing left to wake it.
    PostMessage(W, WM_NULL, 0, 0); // wakes the loop below
  });
  MSG M;
  // Zero stands for no answer yet, so the handler has to return something else, here 99.
  while (Answer == 0) {
    if (PeekMessage(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&M);
    else WaitMessage();
  }
  T.join();
  EXPECT_EQ(Answer, 99);
  EXPECT_EQ(SeenOn, Owner);
  // The loop ends as soon as the answer is there and can leave posted messages behind, so the
  // queue is emptied before counting.
  HeadlessProcessMessages();
  EXPECT_EQ(R.Count(WM_USER + 4), 1);
}

TEST_F(WindowTest, MessageHooksAndIdleProc) {
  TRecorder R;
  HWND W = Make(&R, WS_POPUP, {0, 0, 10, 10});
  static int Seen;
  // A static outlives the test, so it is set back in case the test runs more than once in a
  // process.
  Seen = 0;
  HHOOK H = SetWindowsHookEx(WH_GETMESSAGE, [](int Code, WPARAM WP, LPARAM LP) -> LRESULT {
    auto* M = reinterpret_cast<MSG*>(LP);
    if (M->message == WM_USER + 9) {
      ++Seen;
      M->wParam = 77; // a hook may change the message
    }
    // Passes the message on, so that other hooks in the chain see it too.
    return CallNextHookEx(nullptr, Code, WP, LP);
  }, nullptr, 0);
  PostMessage(W, WM_USER + 9, 1, 0);
  MSG M;
  ASSERT_TRUE(GetMessage(&M, nullptr, 0, 0));
  EXPECT_EQ(Seen, 1);
  // The caller gets the value the hook wrote, not the 1 that was posted.
  EXPECT_EQ(M.wParam, 77u);
  EXPECT_TRUE(UnhookWindowsHookEx(H));
  EXPECT_FALSE(UnhookWindowsHookEx(H));
  // The idle proc runs when the queue runs dry; here it posts what ends the wait.
  static HWND Target;
  Target = W;
  SetThreadIdleProc([](void*) -> BOOL {
    PostMessage(Target, WM_USER + 10, 0, 0);
    return TRUE;
  }, nullptr);
  ASSERT_TRUE(GetMessage(&M, nullptr, 0, 0));
  EXPECT_EQ(M.message, WM_USER + 10);
  // The idle proc belongs to the thread, not to the window. Left in place, it would keep posting
  // to Target in later tests, after the window is gone.
  SetThreadIdleProc(nullptr, nullptr);
}

// A library's objects freed while the process ends may still talk to the thread's queue after
// the thread's own objects are gone; that must neither crash nor touch freed memory.
TEST(MessageQueueExit, QueueCallsWhileTheProcessEndsAreSafe) {
  // Its destructor stands for such a library object: it runs during std::exit and calls the queue
  // then. As Late is static, it is destroyed after the thread_local objects of the exiting thread.
  struct TFreedAtExit {
    ~TFreedAtExit() {
      SetThreadIdleProc(nullptr, nullptr);
      PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
    }
  };
  // The block runs in a child process, so std::exit doesn't end the test run, and a crash there
  // shows up as a wrong exit status.
  EXPECT_EXIT(
      {
        static TFreedAtExit Late;
        SetThreadIdleProc([](void*) -> BOOL { return FALSE; }, nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowTest, MessageOnlyWindowsReceiveButAreNeverHit) {
  TRecorder R;
  HWND W = MakeWindow(&R, 0, {0, 0, 100, 100}, HWND_MESSAGE);
  Made.push_back(W);
  ASSERT_NE(W, nullptr);
  ShowWindow(W, SW_SHOW);
  // Not even SW_SHOW puts it on the screen, so no point can hit it.
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
  // Sent messages still reach the procedure; the 0 is the default answer to a message it doesn't
  // know.
  EXPECT_EQ(SendMessage(W, WM_USER, 0, 0), 0);
  EXPECT_EQ(R.Count(WM_USER), 1);
}

TEST_F(WindowTest, ReparentingMovesAWindowBetweenParentsAndTheTopLevel) {
  TRecorder R;
  HWND A = Make(&R, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND B = Make(&R, WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  HWND C = Make(&R, WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, A);
  // Returns the previous parent.
  EXPECT_EQ(SetParent(C, B), A);
  EXPECT_EQ(GetParent(C), B);
  EXPECT_FALSE(IsChild(A, C));
  POINT P{0, 0};
  ClientToScreen(C, &P);
  // C keeps its position of 10 relative to the parent, so under B it sits at 200 + 10.
  EXPECT_EQ(P.x, 210);
  EXPECT_EQ(WindowFromPoint(POINT{215, 15}), C);
  HeadlessProcessMessages();
  PaintRect(C, {0, 0, 20, 20}, RGB(255, 255, 255));
  // 15, 15 in B lies within C, which covers 10 to 29 there.
  EXPECT_EQ(HeadlessPixel(B, 15, 15), 0x00FFFFFFu); // it draws into its new parent's surface
  // A window can neither become its own descendant's child nor take a stale parent.
  EXPECT_EQ(SetParent(B, C), nullptr);
  // C now belongs to B, so it survives the destruction of its former parent.
  DestroyWindow(A);
  EXPECT_EQ(SetParent(C, A), nullptr);
  EXPECT_EQ(GetParent(C), B);
}
