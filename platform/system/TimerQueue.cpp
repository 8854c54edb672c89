// Clocks, timer resolution requests and timer queues. Each queue has one worker thread that
// runs its callbacks in due order on the system clock.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/system/Clock.h"
#include "platform/system/Handles.h"
#include "platform/system/WinKernel.h"

namespace {

struct TQueue;

// One timer, guarded by its queue's Lock once it is listed there. Due is UINT64_MAX after a
// one-shot timer has fired, and Period 0 means one-shot.
struct TTimer : THandleObject {
  TQueue* Queue = nullptr;
  WAITORTIMERCALLBACK Callback = nullptr;
  void* Parameter = nullptr;
  uint64_t Due = 0; // system clock, microseconds
  uint64_t Period = 0;
  bool Deleted = false;
  int Running = 0;
};

struct TQueue : THandleObject {
  std::mutex Lock;
  // Signals schedule changes, clock wakeups, stopping and finished callbacks alike, so it is
  // notified with notify_all and waiters test their condition again.
  std::condition_variable Changed;
  std::vector<std::shared_ptr<TTimer>> Timers;
  std::thread Worker;
  // Kept apart because a detached Worker no longer reports its id.
  std::thread::id WorkerId;
  bool Stopping = false;
  int Waker = 0;

  void Run();
  std::shared_ptr<TTimer> NextDue(uint64_t& Due);
};

struct TTimers {
  THandleTable<TQueue> Queues{THandleKind::TimerQueue};
  THandleTable<TTimer> Timers{THandleKind::Timer};
  std::mutex PeriodLock;
  std::multiset<UINT> Periods;
};

TTimers& Timers() {
  static TTimers* T = new TTimers; // lives as long as the process: workers may still run at exit
  return *T;
}

// The caller holds Lock. On equal due times the timer listed first wins; with nothing to run, Due
// is UINT64_MAX.
std::shared_ptr<TTimer> TQueue::NextDue(uint64_t& Due) {
  std::shared_ptr<TTimer> Best;
  for (auto& T : Timers)
    if (!T->Deleted && T->Due != UINT64_MAX && (!Best || T->Due < Best->Due)) Best = T;
  Due = Best ? Best->Due : UINT64_MAX;
  return Best;
}

void TQueue::Run() {
  std::unique_lock L(Lock);
  while (!Stopping) {
    uint64_t Due;
    auto T = NextDue(Due);
    uint64_t Now = SystemClock::NowMicros();
    if (!T) {
      Changed.wait(L);
      continue;
    }
    if (Due > Now) {
      // The loop looks again after any wakeup, since an earlier timer, a deletion or a clock
      // wakeup may have come in.
      Changed.wait_for(L, std::chrono::microseconds(Due - Now));
      continue;
    }
    // Periodic timers keep their rhythm; ticks missed while far behind are dropped.
    if (T->Period) {
      // With Due 1000 and Period 100, running at 1030 sets 1100. At 1350 the due time moves to
      // 1100, still over a period behind, and becomes 1350 + 100 - 50 = 1400, back on the rhythm.
      T->Due += T->Period;
      if (T->Due + T->Period <= Now) T->Due = Now + T->Period - (Now - T->Due) % T->Period;
    } else {
      T->Due = UINT64_MAX;
    }
    // Counted before unlocking, so Remove cannot miss a callback about to start. The lock is off
    // during the callback, which lets it change timers of this queue.
    ++T->Running;
    L.unlock();
    T->Callback(T->Parameter, TRUE);
    L.lock();
    --T->Running;
    Changed.notify_all();
  }
}

std::shared_ptr<TQueue> NewQueue() {
  auto Q = std::make_shared<TQueue>();
  Timers().Queues.Add(Q);
  TQueue* Raw = Q.get();
  Q->Waker = SystemClock::AddWaker([Raw] {
    // Taking the lock keeps the notification from falling between the worker's check and its wait,
    // where it would be lost.
    std::lock_guard L(Raw->Lock);
    Raw->Changed.notify_all();
  });
  Q->Worker = std::thread([Raw] { Raw->Run(); });
  Q->WorkerId = Q->Worker.get_id();
  return Q;
}

std::shared_ptr<TQueue> QueueOf(HANDLE Queue) {
  if (Queue) return Timers().Queues.Get(Queue);
  // Never destroyed: its worker may still run while the process exits.
  static auto* Default = [] {
    auto* Q = new std::shared_ptr<TQueue>(NewQueue());
    (*Q)->Worker.detach();
    return Q;
  }();
  return *Default;
}

// Removes a timer; with Wait, returns only after its running callback ends (unless called
// from that callback).
void Remove(TQueue& Q, const std::shared_ptr<TTimer>& T, bool Wait) {
  std::unique_lock L(Q.Lock);
  T->Deleted = true;
  Q.Timers.erase(std::remove(Q.Timers.begin(), Q.Timers.end(), T), Q.Timers.end());
  Q.Changed.notify_all();
  // On the worker itself the wait would never end, as Running drops after the callback returns.
  if (Wait && std::this_thread::get_id() != Q.WorkerId) Q.Changed.wait(L, [&] { return T->Running == 0; });
}

// Widened before the multiplication: 5,000,000 ms is 5,000,000,000 microseconds, beyond 32 bits.
uint64_t Micros(DWORD Ms) { return uint64_t(Ms) * 1000; }

} // namespace

// Keeps the low 32 bits, so it wraps after about 49.7 days.
DWORD GetTickCount() { return DWORD(SystemClock::NowMillis()); }
ULONGLONG GetTickCount64() { return SystemClock::NowMillis(); }
DWORD timeGetTime() { return DWORD(SystemClock::NowMillis()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* Count) {
  if (!Count) return FALSE;
  // Ten counts per microsecond match the frequency of 10,000,000 reported below: 2,500
  // microseconds give 25,000 counts.
  Count->QuadPart = LONGLONG(SystemClock::NowMicros() * 10);
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* Frequency) {
  if (!Frequency) return FALSE;
  Frequency->QuadPart = 10000000;
  return TRUE;
}

constexpr UINT PeriodMin = 1, PeriodMax = 1000000;

MMRESULT timeBeginPeriod(UINT Period) {
  if (Period < PeriodMin || Period > PeriodMax) return TIMERR_NOCANDO;
  std::lock_guard L(Timers().PeriodLock);
  Timers().Periods.insert(Period);
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT Period) {
  std::lock_guard L(Timers().PeriodLock);
  auto It = Timers().Periods.find(Period);
  if (It == Timers().Periods.end()) return TIMERR_NOCANDO;
  // Erasing by iterator removes one request; erasing by value would drop all equal ones.
  Timers().Periods.erase(It);
  return TIMERR_NOERROR;
}

MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size) {
  if (!Caps || Size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  Caps->wPeriodMin = PeriodMin;
  Caps->wPeriodMax = PeriodMax;
  return TIMERR_NOERROR;
}

UINT GetTimerResolutionRequest() {
  std::lock_guard L(Timers().PeriodLock);
  // The set is sorted, so its first entry is the finest period asked for; 0 means no request.
  return Timers().Periods.empty() ? 0 : *Timers().Periods.begin();
}

HANDLE CreateTimerQueue() { return reinterpret_cast<HANDLE>(NewQueue()->Handle); }

BOOL DeleteTimerQueueEx(HANDLE Queue, HANDLE Completion) {
  // Taken out of the table first, so that calls with this handle stop finding the queue while it
  // is shut down.
  auto Q = Timers().Queues.Remove(Queue);
  if (!Q) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A copy is walked because Remove changes Q->Timers, and it is made in its own block because
  // Remove takes the same lock.
  std::vector<std::shared_ptr<TTimer>> All;
  {
    std::lock_guard L(Q->Lock);
    All = Q->Timers;
  }
  bool Wait = Completion == INVALID_HANDLE_VALUE;
  for (auto& T : All) {
    Remove(*Q, T, Wait);
    Timers().Timers.Remove(reinterpret_cast<void*>(T->Handle));
  }
  // The waker holds a raw pointer to the queue and has to go before the queue does.
  SystemClock::RemoveWaker(Q->Waker);
  {
    std::lock_guard L(Q->Lock);
    Q->Stopping = true;
    Q->Changed.notify_all();
  }
  if (std::this_thread::get_id() == Q->WorkerId) Q->Worker.detach();
  else Q->Worker.join();
  return TRUE;
}

BOOL CreateTimerQueueTimer(HANDLE* Timer, HANDLE Queue, WAITORTIMERCALLBACK Callback, void* Parameter,
                           DWORD DueTime, DWORD Period, ULONG Flags) {
  auto Q = QueueOf(Queue);
  if (!Timer || !Callback || !Q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto T = std::make_shared<TTimer>();
  T->Queue = Q.get();
  T->Callback = Callback;
  T->Parameter = Parameter;
  T->Period = (Flags & WT_EXECUTEONLYONCE) ? 0 : Micros(Period);
  *Timer = reinterpret_cast<HANDLE>(Timers().Timers.Add(T));
  std::lock_guard L(Q->Lock);
  // The handle is stored before the timer is listed, so the callback cannot run before the
  // caller's variable is set.
  T->Due = SystemClock::NowMicros() + Micros(DueTime);
  Q->Timers.push_back(T);
  Q->Changed.notify_all();
  return TRUE;
}

BOOL ChangeTimerQueueTimer(HANDLE Queue, HANDLE Timer, ULONG DueTime, ULONG Period) {
  auto Q = QueueOf(Queue);
  auto T = Timers().Timers.Get(Timer);
  if (!Q || !T || T->Queue != Q.get()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard L(Q->Lock);
  // A one-shot timer that has fired is still listed, so a new due time starts it again.
  T->Due = SystemClock::NowMicros() + Micros(DueTime);
  T->Period = Micros(Period);
  Q->Changed.notify_all();
  return TRUE;
}

BOOL DeleteTimerQueueTimer(HANDLE Queue, HANDLE Timer, HANDLE Completion) {
  auto Q = QueueOf(Queue);
  auto T = Timers().Timers.Get(Timer);
  if (!Q || !T || T->Queue != Q.get()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Timers().Timers.Remove(Timer);
  // T keeps the timer alive after its handle is gone, until the wait is over.
  Remove(*Q, T, Completion == INVALID_HANDLE_VALUE);
  return TRUE;
}
