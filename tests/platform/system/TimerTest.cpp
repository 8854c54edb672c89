// Timer queues, timer resolution, clocks and window timers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/system/TestWindows.h"

namespace {

using namespace std::chrono_literals;

// Polls Condition about every millisecond until it holds or Limit runs out, so a test waits for
// another thread no longer than it must.
template <typename F>
bool WaitFor(F&& Condition, std::chrono::milliseconds Limit = 2000ms) {
  auto End = std::chrono::steady_clock::now() + Limit;
  while (!Condition() && std::chrono::steady_clock::now() < End) std::this_thread::sleep_for(1ms);
  // Asked once more, so a condition that came true during the last sleep still counts.
  return Condition();
}

// Separate counts for entry and exit let a test tell a callback that is still running from one
// that has ended.
struct TSlow {
  std::atomic<int> Started{0};
  std::atomic<int> Finished{0};
};

} // namespace

TEST(TimerTest, DeletingWaitsForARunningCallback) {
  TSlow S;
  HANDLE T;
  ASSERT_TRUE(CreateTimerQueueTimer(&T, nullptr, [](void* P, BOOL) {
    auto* S = static_cast<TSlow*>(P);
    ++S->Started;
    // Keeps the callback running while the test thread goes on to delete the timer.
    std::this_thread::sleep_for(100ms);
    ++S->Finished;
  }, &S, 0, 0, 0));
  ASSERT_TRUE(WaitFor([&] { return S.Started > 0; }));
  // INVALID_HANDLE_VALUE makes the delete wait for the running callback. Without that wait
  // Finished could still be 0, and the callback would write to S after the test had returned.
  ASSERT_TRUE(DeleteTimerQueueTimer(nullptr, T, INVALID_HANDLE_VALUE));
  EXPECT_EQ(S.Finished, 1);
  EXPECT_FALSE(DeleteTimerQueueTimer(nullptr, T, INVALID_HANDLE_VALUE)); // already gone
}

TEST(TimerTest, PeriodicTimersRepeatAndStopForGood) {
  std::atomic<int> Ticks{0};
  HANDLE Q = CreateTimerQueue();
  HANDLE T;
  ASSERT_TRUE(CreateTimerQueueTimer(&T, Q, [](void* P, BOOL Fired) {
    EXPECT_TRUE(Fired);
    ++*static_cast<std::atomic<int>*>(P);
  }, &Ticks, 1, 2, 0));
  ASSERT_TRUE(WaitFor([&] { return Ticks >= 3; }));
  ASSERT_TRUE(DeleteTimerQueueTimer(Q, T, INVALID_HANDLE_VALUE));
  int After = Ticks;
  // Ten periods of 2 ms, so a timer that was still alive would raise the count.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Ticks, After);
  EXPECT_TRUE(DeleteTimerQueueEx(Q, INVALID_HANDLE_VALUE));
}

TEST(TimerTest, ChangingAndMovingTheClockForward) {
  std::atomic<int> Ticks{0};
  HANDLE T;
  // Due only after 600000 ms, so it can't fire by itself during the test; period 0 makes it fire
  // once.
  ASSERT_TRUE(CreateTimerQueueTimer(&T, nullptr, [](void* P, BOOL) { ++*static_cast<std::atomic<int>*>(P); }, &Ticks, 600000,
                                    0, WT_EXECUTEONLYONCE));
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Ticks, 0);
  HeadlessAdvanceTime(600000); // ten minutes pass at once
  EXPECT_TRUE(WaitFor([&] { return Ticks == 1; }));
  // The timer has fired, but its handle stays valid until it is deleted, so it can be armed again.
  ASSERT_TRUE(ChangeTimerQueueTimer(nullptr, T, 1, 0));
  EXPECT_TRUE(WaitFor([&] { return Ticks == 2; }));
  DeleteTimerQueueTimer(nullptr, T, INVALID_HANDLE_VALUE);
}

TEST(TimerTest, ResolutionRequestsNestAndStayWithinTheDevice) {
  TIMECAPS Caps;
  ASSERT_EQ(timeGetDevCaps(&Caps, sizeof Caps), TIMERR_NOERROR);
  EXPECT_EQ(Caps.wPeriodMin, 1u);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(Caps.wPeriodMin), TIMERR_NOERROR);
  // Of the open requests, 4 and 1, the smallest is in force. Ending 1 brings 4 back, and ending 4
  // leaves 0, meaning no request.
  EXPECT_EQ(GetTimerResolutionRequest(), Caps.wPeriodMin);
  EXPECT_EQ(timeEndPeriod(Caps.wPeriodMin), TIMERR_NOERROR);
  EXPECT_EQ(GetTimerResolutionRequest(), 4u);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOCANDO); // no matching request
  EXPECT_EQ(GetTimerResolutionRequest(), 0u);
}

TEST(TimerTest, ClocksShareOneTimeBase) {
  LARGE_INTEGER F, A, B;
  ASSERT_TRUE(QueryPerformanceFrequency(&F));
  EXPECT_EQ(F.QuadPart, 10000000);
  QueryPerformanceCounter(&A);
  DWORD Tick = GetTickCount();
  HeadlessAdvanceTime(1000);
  QueryPerformanceCounter(&B);
  // At 10,000,000 counts a second, 1000 ms are 10,000,000 counts. Real time between the two reads
  // can only add to that.
  EXPECT_GE(B.QuadPart - A.QuadPart, 10000000);
  EXPECT_GE(GetTickCount() - Tick, 1000u);
  EXPECT_GE(timeGetTime(), GetTickCount() - 1);
}

TEST(TimerTest, WindowTimersPostWhenDue) {
  TRecorder R;
  HWND W = MakeWindow(&R, WS_POPUP, {0, 0, 10, 10});
  ASSERT_EQ(SetTimer(W, 5, 1000, nullptr), 5u);
  HeadlessProcessMessages();
  EXPECT_EQ(R.Count(WM_TIMER), 0);
  // Passes the 1000 ms period once, so exactly one message is due.
  HeadlessAdvanceTime(1001);
  HeadlessProcessMessages();
  ASSERT_EQ(R.Count(WM_TIMER), 1);
  EXPECT_EQ(R.Of(WM_TIMER)[0].WParam, 5u);
  HeadlessProcessMessages();
  EXPECT_EQ(R.Count(WM_TIMER), 1); // next one a period later
  EXPECT_TRUE(KillTimer(W, 5));
  HeadlessAdvanceTime(5000);
  HeadlessProcessMessages();
  EXPECT_EQ(R.Count(WM_TIMER), 1);
  EXPECT_FALSE(KillTimer(W, 5));
  DestroyWindow(W);
}

TEST(TimerTest, TimerCallbacksPostToTheWindowThread) {
  TRecorder R;
  HWND W = MakeWindow(&R, WS_POPUP, {0, 0, 10, 10});
  HANDLE T;
  // Static because the callback must be a plain function pointer, so its lambda can't capture W.
  static HWND Target;
  Target = W;
  ASSERT_TRUE(CreateTimerQueueTimer(&T, nullptr, [](void*, BOOL) { PostMessage(Target, WM_USER + 3, 0, 0); }, nullptr, 1, 0, 0));
  MSG M;
  ASSERT_TRUE(GetMessage(&M, W, WM_USER + 3, WM_USER + 3)); // waits until the post wakes it
  EXPECT_EQ(M.message, WM_USER + 3);
  DeleteTimerQueueTimer(nullptr, T, INVALID_HANDLE_VALUE);
  DestroyWindow(W);
}
