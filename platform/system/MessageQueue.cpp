// Per-thread queues, sending, posting, retrieval, window timers, hooks and the idle proc.
#include "platform/system/MessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "platform/system/Backend.h"
#include "platform/system/Clock.h"
#include "platform/system/Input.h"
#include "platform/system/Paint.h"
#include "platform/system/WinKernel.h"

namespace {

// Gives each thread a message queue and runs the message loop on it. Posted messages and requests
// from other threads are added under the queue's lock and wake it through an eventfd; the owner
// takes them out in Fetch, which also makes quit, paint and timer messages on demand. Input
// messages change key state and pass the mouse checks only when they are removed. A cross-thread
// SendMessage completes when the receiver next runs ProcessSent, from its loop or while it waits
// in a send of its own, so a thread has to keep fetching to answer others.
struct TThreads {
  std::mutex Lock;
  std::map<DWORD, std::weak_ptr<TThreadQueue>> Queues;
};

TThreads& Threads() {
  static TThreads* T = [] {
    auto* N = new TThreads;
    // A jump of the clock ends every wait, so that due timers are seen at once.
    SystemClock::AddWaker([N] {
      std::vector<std::shared_ptr<TThreadQueue>> All;
      {
        std::lock_guard L(N->Lock);
        for (auto& [Id, W] : N->Queues)
          if (auto Q = W.lock()) All.push_back(Q);
      }
      for (auto& Q : All) Q->Wake();
    });
    return N;
  }();
  return *T;
}

struct THookEntry : THandleObject {
  std::weak_ptr<TThreadQueue> Queue;
};

THandleTable<THookEntry>& HookTable() {
  static THandleTable<THookEntry> T{THandleKind::Hook};
  return T;
}

// The thread's queue. Calls made while the thread ends, after its thread-local objects are gone
// (an application object freed at unload, say), get a queue that outlives every thread.
struct TQueueHolder {
  std::shared_ptr<TThreadQueue> Queue;
  ~TQueueHolder();
};
thread_local bool QueueGone = false;  // trivially destructible, so readable to the very end
thread_local TQueueHolder Mine;
// The destructor body runs before the member is destroyed, so calls made while the queue itself
// goes already get the orphan queue.
TQueueHolder::~TQueueHolder() { QueueGone = true; }

std::shared_ptr<TThreadQueue> OrphanQueue() {
  static auto* Orphan = new std::shared_ptr<TThreadQueue>(std::make_shared<TThreadQueue>());
  return *Orphan;
}
thread_local int CrossSendDepth = 0;

DWORD KindOf(UINT Message) {
  if (Message >= WM_KEYFIRST && Message <= WM_KEYLAST) return QS_KEY;
  if (Message == WM_MOUSEMOVE || Message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  if ((Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) || (Message >= WM_NCMOUSEMOVE && Message <= WM_NCXBUTTONDBLCLK))
    return QS_MOUSEBUTTON;
  return QS_POSTMESSAGE;
}

bool InRange(UINT Message, UINT Min, UINT Max) { return (Min == 0 && Max == 0) || (Message >= Min && Message <= Max); }

bool ForWindow(HWND Msg, HWND Filter) {
  if (!Filter) return true;
  if (Filter == reinterpret_cast<HWND>(intptr_t(-1))) return Msg == nullptr;
  return Msg == Filter || IsChild(Filter, Msg);
}

// The lock is dropped around CallProc so that the window procedure can post or send itself. Result
// and Done are set under the lock the sender waits with, so it sees both together.
void ProcessSent(TThreadQueue& Q) {
  for (;;) {
    std::shared_ptr<TSent> S;
    {
      std::lock_guard L(Q.Lock);
      if (Q.Sent.empty()) return;
      S = Q.Sent.front();
      Q.Sent.pop_front();
    }
    ++CrossSendDepth;
    LRESULT R = CallProc(WindowOf(S->Window), S->Message, S->WParam, S->LParam);
    --CrossSendDepth;
    std::lock_guard L(Q.Lock);
    S->Result = R;
    S->Done = true;
    Q.SentDone.notify_all();
  }
}

// Side effects of taking an input message from the queue; answers false when it is eaten.
bool TakeInput(TThreadQueue& Q, MSG& M, const TInputInfo& I) {
  // Key state changes here and not on arrival, so it matches the messages the thread has taken so
  // far, even when this one is then eaten.
  if (I.KeyVk) ApplyKey(Q.Keys, I.KeyVk, I.KeyDown);
  Q.LastExtra = I.Extra;
  bool Mouse = KindOf(M.message) & QS_MOUSE;
  if (Mouse && !PrepareMouseMessage(M, I)) return false;
  if (M.message == WM_KEYDOWN || M.message == WM_SYSKEYDOWN) {
    Q.LastKeyDown = M;
    Q.LastChar = I.Char;
  }
  return true;
}

// Finds the first match under the lock, then handles input side effects without it, as those can
// run hooks. An eaten message is already erased, so the loop goes on to the next match. A look
// without removal has no such side effects.
bool FetchQueued(TThreadQueue& Q, MSG* Out, HWND Filter, UINT Min, UINT Max, bool Remove) {
  for (;;) {
    TQueued Found;
    {
      std::lock_guard L(Q.Lock);
      // The focus is resolved again at each look, before filtering, so keys typed ahead follow a
      // focus change made by an earlier message.
      for (TQueued& E : Q.Posted)
        if (E.Info.ToFocus) E.Msg.hwnd = FocusTarget(E.Msg.message == WM_MOUSEWHEEL || E.Msg.message == WM_MOUSEHWHEEL, E.Msg.hwnd);
      auto It = std::find_if(Q.Posted.begin(), Q.Posted.end(), [&](const TQueued& E) {
        return InRange(E.Msg.message, Min, Max) && ForWindow(E.Msg.hwnd, Filter);
      });
      if (It == Q.Posted.end()) return false;
      Found = *It;
      if (Remove) Q.Posted.erase(It);
    }
    if (Remove && Found.Info.Input && !TakeInput(Q, Found.Msg, Found.Info)) continue;
    *Out = Found.Msg;
    return true;
  }
}

bool FetchTimer(TThreadQueue& Q, MSG* Out, HWND Filter, UINT Min, UINT Max, bool Remove) {
  if (!InRange(WM_TIMER, Min, Max)) return false;
  uint64_t Now = SystemClock::NowMillis();
  for (auto& T : Q.Timers) {
    if (T.Due > Now || !ForWindow(T.Window, Filter)) continue;
    *Out = MSG{T.Window, WM_TIMER, T.Id, reinterpret_cast<LPARAM>(T.Proc), DWORD(Now), CursorPosition()};
    // Counted from now, not from the missed time: a 100 ms timer due at 1000 and seen at 1350
    // gives one message and is next due at 1450.
    if (Remove) T.Due = Now + T.Elapse;
    return true;
  }
  return false;
}

// One look at everything the thread may be given, in the platform's order.
bool Fetch(TThreadQueue& Q, MSG* Out, HWND Filter, UINT Min, UINT Max, bool Remove) {
  ProcessSent(Q);
  Backend().Pump();
  PostDueHover(Q.ThreadId);
  if (FetchQueued(Q, Out, Filter, Min, Max, Remove)) return true;
  {
    std::lock_guard L(Q.Lock);
    // Quit is a flag, not a queue entry: posted messages that match come first, and the message
    // range does not hold it back.
    if (Q.QuitPosted) {
      *Out = MSG{nullptr, WM_QUIT, WPARAM(Q.QuitCode), 0, GetTickCount(), CursorPosition()};
      if (Remove) Q.QuitPosted = false;
      return true;
    }
  }
  // WM_PAINT is made up whenever FindPaintWindow names a window. Taking it clears nothing here, so
  // it comes back for as long as one is found.
  if (InRange(WM_PAINT, Min, Max))
    if (TWindow* W = FindPaintWindow(Q.ThreadId, Filter == reinterpret_cast<HWND>(intptr_t(-1)) ? nullptr : Filter)) {
      *Out = MSG{W->Hwnd(), WM_PAINT, 0, 0, GetTickCount(), CursorPosition()};
      return true;
    }
  return FetchTimer(Q, Out, Filter, Min, Max, Remove);
}

// The result is for poll: -1 waits without limit, 0 not at all. With the nearest deadline at 1250
// and the time at 1000 it is 250. The cap keeps the value within an int.
int Timeout(TThreadQueue& Q) {
  uint64_t Now = SystemClock::NowMillis(), Next = UINT64_MAX;
  for (auto& T : Q.Timers) Next = std::min(Next, T.Due);
  Next = std::min(Next, HoverDeadline());
  if (Next == UINT64_MAX) return -1;
  return Next <= Now ? 0 : int(std::min<uint64_t>(Next - Now, 1000000));
}

// The check under the lock sees what came earlier, and anything posted after it leaves WakeFd
// readable, so poll returns at once and no wake is lost. Reading then resets the eventfd counter;
// otherwise later polls would return immediately.
void Wait(TThreadQueue& Q) {
  pollfd Fds[2] = {{Q.WakeFd, POLLIN, 0}, {Backend().EventFd(), POLLIN, 0}};
  int N = Fds[1].fd >= 0 ? 2 : 1;
  {
    std::lock_guard L(Q.Lock);
    if (!Q.Posted.empty() || !Q.Sent.empty() || Q.QuitPosted) return;
  }
  poll(Fds, nfds_t(N), Timeout(Q));
  uint64_t Drain;
  while (read(Q.WakeFd, &Drain, sizeof Drain) > 0) {
  }
}

void Retrieved(TThreadQueue& Q, MSG& M, bool Remove) {
  // x goes in the low word and y in the high word as signed 16-bit values: (-5, 20) becomes
  // 0x0014FFFB.
  Q.LastPos = MAKELONG(WORD(int16_t(M.pt.x)), WORD(int16_t(M.pt.y)));
  Q.LastTime = LONG(M.time);
  RunHooks(WH_GETMESSAGE, HC_ACTION, Remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&M));
}

// False means that idle work remains, so the callers look for messages and call again before they
// block.
bool CallIdle(TThreadQueue& Q) { return !Q.Idle || Q.Idle(Q.IdleContext); }

} // namespace

TThreadQueue::TThreadQueue() : ThreadId(GetCurrentThreadId()) {
  WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TThreadQueue::~TThreadQueue() {
  if (WakeFd >= 0) close(WakeFd);
}

void TThreadQueue::Wake() {
  uint64_t One = 1;
  [[maybe_unused]] ssize_t N = write(WakeFd, &One, sizeof One);
}

void TThreadQueue::Post(const TQueued& E) {
  {
    std::lock_guard L(Lock);
    // Moves coalesce: only the latest position of a run of moves is kept.
    bool Move = E.Msg.message == WM_MOUSEMOVE || E.Msg.message == WM_NCMOUSEMOVE;
    // Only the last entry is compared, so a click between two moves keeps both, and a change of
    // button or modifier flags in wParam starts a new entry.
    if (Move && !Posted.empty() && Posted.back().Msg.message == E.Msg.message && Posted.back().Msg.hwnd == E.Msg.hwnd &&
        Posted.back().Msg.wParam == E.Msg.wParam && Posted.back().Info.Input)
      Posted.back() = E;
    else
      Posted.push_back(E);
    Arrived |= KindOf(E.Msg.message);
  }
  Wake();
}

TThreadQueue& ThisQueue() { return *ThisQueueRef(); }

std::shared_ptr<TThreadQueue> ThisQueueRef() {
  if (QueueGone) return OrphanQueue();
  if (!Mine.Queue) {
    Mine.Queue = std::make_shared<TThreadQueue>();
    std::lock_guard L(Threads().Lock);
    // The map holds a weak reference, so it does not keep a queue alive after its thread;
    // QueueOfThread answers null once the last owner is gone.
    Threads().Queues[Mine.Queue->ThreadId] = Mine.Queue;
  }
  return Mine.Queue;
}

std::shared_ptr<TThreadQueue> QueueOfThread(DWORD ThreadId) {
  if (ThreadId == GetCurrentThreadId()) return ThisQueueRef();
  std::lock_guard L(Threads().Lock);
  auto It = Threads().Queues.find(ThreadId);
  return It == Threads().Queues.end() ? nullptr : It->second.lock();
}

void PostInput(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, const TInputInfo& Info) {
  auto W = WindowRef(Window);
  if (!W) return;
  TInputInfo I = Info;
  I.Input = true;
  W->Queue->Post(TQueued{MSG{Window, Message, WParam, LParam, GetTickCount(), CursorPosition()}, I});
}

// A window of the calling thread is called directly, ahead of everything queued. For another
// thread the request is queued and the caller waits; if the window disappears first, the answer is
// the initial 0.
LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  auto W = WindowRef(Window);
  if (!W) return 0;
  if (W->ThreadId == GetCurrentThreadId()) return CallProc(W.get(), Message, WParam, LParam);
  auto S = std::make_shared<TSent>(TSent{Window, Message, WParam, LParam});
  TThreadQueue& Target = *W->Queue;
  {
    std::lock_guard L(Target.Lock);
    Target.Sent.push_back(S);
    Target.Arrived |= QS_SENDMESSAGE;
  }
  Target.Wake();
  TThreadQueue& Me = ThisQueue();
  std::unique_lock L(Target.Lock);
  while (!S->Done && WindowOf(Window)) {
    // Stay responsive to messages sent to us meanwhile.
    Target.SentDone.wait_for(L, std::chrono::milliseconds(5));
    // If A sends to B and B's handler sends back to A, A has to answer here or both wait forever.
    // The 5 ms limit is needed because a request to us does not signal Target.SentDone, and
    // Target.Lock must be free for B to finish.
    L.unlock();
    ProcessSent(Me);
    L.lock();
  }
  return S->Result;
}

BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!Window) return PostThreadMessage(GetCurrentThreadId(), Message, WParam, LParam);
  auto W = WindowRef(Window);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  W->Queue->Post(TQueued{MSG{Window, Message, WParam, LParam, GetTickCount(), CursorPosition()}, {}});
  return TRUE;
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam) {
  auto Q = QueueOfThread(ThreadId);
  if (!Q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Q->Post(TQueued{MSG{nullptr, Message, WParam, LParam, GetTickCount(), CursorPosition()}, {}});
  return TRUE;
}

void PostQuitMessage(int ExitCode) {
  TThreadQueue& Q = ThisQueue();
  {
    std::lock_guard L(Q.Lock);
    Q.QuitPosted = true;
    Q.QuitCode = ExitCode;
  }
  Q.Wake();
}

// Answers -1 on a bad argument, which also counts as true, so loops need to test for more than 0.
// WM_QUIT gives 0.
BOOL GetMessage(MSG* Message, HWND Window, UINT FilterMin, UINT FilterMax) {
  if (!Message) return -1;
  if (Window && Window != reinterpret_cast<HWND>(intptr_t(-1)) && !WindowOf(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  TThreadQueue& Q = ThisQueue();
  for (;;) {
    if (Fetch(Q, Message, Window, FilterMin, FilterMax, true)) {
      Retrieved(Q, *Message, true);
      return Message->message != WM_QUIT;
    }
    if (!CallIdle(Q)) continue;
    // The idle procedure may have invalidated a window, and Wait does not look for paint work, so
    // one more look is needed before blocking.
    if (!Fetch(Q, Message, Window, FilterMin, FilterMax, false)) Wait(Q);
  }
}

BOOL PeekMessage(MSG* Message, HWND Window, UINT FilterMin, UINT FilterMax, UINT RemoveFlags) {
  if (!Message) return FALSE;
  TThreadQueue& Q = ThisQueue();
  bool Remove = RemoveFlags & PM_REMOVE;
  if (!Fetch(Q, Message, Window, FilterMin, FilterMax, Remove)) return FALSE;
  Retrieved(Q, *Message, Remove);
  return TRUE;
}

// The character came with the key event and was stored by TakeInput. Window, wParam, lParam and
// time must match the last key-down taken, so an older message yields nothing, and clearing
// LastChar makes a second call for the same key answer FALSE.
BOOL TranslateMessage(const MSG* Message) {
  TThreadQueue& Q = ThisQueue();
  if (!Message || (Message->message != WM_KEYDOWN && Message->message != WM_SYSKEYDOWN)) return FALSE;
  const MSG& K = Q.LastKeyDown;
  if (!Q.LastChar || K.hwnd != Message->hwnd || K.wParam != Message->wParam || K.lParam != Message->lParam || K.time != Message->time)
    return FALSE;
  UINT Char = Message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  TQueued E{MSG{Message->hwnd, Char, WPARAM(Q.LastChar), Message->lParam, Message->time, Message->pt}, {}};
  Q.LastChar = 0;
  {
    std::lock_guard L(Q.Lock);
    Q.Posted.push_front(E); // the character comes before anything queued after its key
  }
  return TRUE;
}

LRESULT DispatchMessage(const MSG* Message) {
  if (!Message || !Message->hwnd) return 0;
  if (Message->message == WM_TIMER && Message->lParam) {
    reinterpret_cast<TIMERPROC>(Message->lParam)(Message->hwnd, WM_TIMER, Message->wParam, Message->time);
    return 0;
  }
  TWindow* W = WindowOf(Message->hwnd);
  if (!W) return 0;
  return CallProc(W, Message->message, Message->wParam, Message->lParam);
}

BOOL WaitMessage() {
  TThreadQueue& Q = ThisQueue();
  MSG M;
  while (!CallIdle(Q))
    if (Fetch(Q, &M, nullptr, 0, 0, false)) return TRUE;
  if (!Fetch(Q, &M, nullptr, 0, 0, false)) Wait(Q);
  return TRUE;
}

DWORD GetMessagePos() { return ThisQueue().LastPos; }
LONG GetMessageTime() { return ThisQueue().LastTime; }
LPARAM GetMessageExtraInfo() { return ThisQueue().LastExtra; }
BOOL InSendMessage() { return CrossSendDepth > 0; }

UINT RegisterWindowMessage(const char* Name) {
  static std::mutex Lock;
  static std::map<std::string, UINT> Names;
  if (!Name || !*Name) return 0;
  std::lock_guard L(Lock);
  // The size is read before the insert: the first name gets 0xC000, the second 0xC001. emplace
  // leaves a known name's number alone.
  auto [It, New] = Names.emplace(Name, UINT(0xC000 + Names.size()));
  return It->second;
}

DWORD GetQueueStatus(UINT Flags) {
  TThreadQueue& Q = ThisQueue();
  DWORD Now = 0;
  uint64_t Ms = SystemClock::NowMillis();
  for (auto& T : Q.Timers)
    if (T.Due <= Ms) Now |= QS_TIMER;
  if (FindPaintWindow(Q.ThreadId, nullptr)) Now |= QS_PAINT;
  std::lock_guard L(Q.Lock);
  for (auto& E : Q.Posted) Now |= KindOf(E.Msg.message);
  if (!Q.Sent.empty()) Now |= QS_SENDMESSAGE;
  // The high word of the answer tells what is waiting now, the low word what arrived since it was
  // last asked for. Only the kinds in Flags are cleared, so the rest are still reported as new
  // later.
  DWORD New = Q.Arrived & Flags;
  Q.Arrived &= ~Flags;
  return ((Now & Flags) << 16) | New;
}

void SetThreadIdleProc(IDLEPROC Proc, void* Context) {
  TThreadQueue& Q = ThisQueue();
  Q.Idle = Proc;
  Q.IdleContext = Context;
}

UINT_PTR SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Proc) {
  std::shared_ptr<TThreadQueue> Q = ThisQueueRef();
  if (Window) {
    auto W = WindowRef(Window);
    if (!W) return 0;
    Q = W->Queue;
  } else {
    static UINT_PTR Next = 0x7FFF0000;
    Id = ++Next;
  }
  Elapse = std::clamp<UINT>(Elapse, 10, 0x7FFFFFFF);
  uint64_t Due = SystemClock::NowMillis() + Elapse;
  // The same window and id restart the existing timer with the new period and procedure.
  for (auto& T : Q->Timers)
    if (T.Window == Window && T.Id == Id) {
      T = TWindowTimer{Window, Id, Elapse, Proc, Due};
      return Id ? Id : 1;
    }
  Q->Timers.push_back(TWindowTimer{Window, Id, Elapse, Proc, Due});
  Q->Wake();
  return Id ? Id : 1;
}

BOOL KillTimer(HWND Window, UINT_PTR Id) {
  std::shared_ptr<TThreadQueue> Q = ThisQueueRef();
  if (auto W = WindowRef(Window)) Q = W->Queue;
  auto& T = Q->Timers;
  auto It = std::find_if(T.begin(), T.end(), [&](const TWindowTimer& E) { return E.Window == Window && E.Id == Id; });
  if (It == T.end()) return FALSE;
  T.erase(It);
  // A WM_TIMER already taken out is gone; one still queued is not, as timers are not queued.
  return TRUE;
}

void RemoveWindowTimers(HWND Window) {
  // The handle must still resolve, so this has to run before the window's handle is released.
  // Messages already posted to the window are dropped along with its timers.
  auto Win = WindowRef(Window);
  if (!Win) return;
  auto W = Win->Queue;
  auto& T = W->Timers;
  T.erase(std::remove_if(T.begin(), T.end(), [&](const TWindowTimer& E) { return E.Window == Window; }), T.end());
  std::lock_guard L(W->Lock);
  W->Posted.erase(std::remove_if(W->Posted.begin(), W->Posted.end(), [&](const TQueued& E) { return E.Msg.hwnd == Window; }),
                  W->Posted.end());
}

HHOOK SetWindowsHookEx(int Kind, HOOKPROC Proc, HINSTANCE, DWORD ThreadId) {
  auto Q = ThreadId ? QueueOfThread(ThreadId) : ThisQueueRef();
  if (!Q || !Proc) return nullptr;
  auto E = std::make_shared<THookEntry>();
  E->Queue = Q;
  HHOOK H = reinterpret_cast<HHOOK>(HookTable().Add(E));
  // Newest first is the order in which RunHooks and CallNextHookEx go through the list.
  Q->Hooks.insert(Q->Hooks.begin(), THook{H, Kind, Proc});
  return H;
}

BOOL UnhookWindowsHookEx(HHOOK Hook) {
  auto E = HookTable().Remove(Hook);
  if (!E) return FALSE;
  if (auto Q = E->Queue.lock()) {
    auto& H = Q->Hooks;
    H.erase(std::remove_if(H.begin(), H.end(), [&](const THook& X) { return X.Handle == Hook; }), H.end());
  }
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM WParam, LPARAM LParam) {
  std::vector<THook> Hooks = ThisQueue().Hooks;
  auto It = std::find_if(Hooks.begin(), Hooks.end(), [&](const THook& X) { return X.Handle == Hook; });
  if (It == Hooks.end()) return 0;
  int Kind = It->Kind;
  for (++It; It != Hooks.end(); ++It)
    if (It->Kind == Kind) return It->Proc(Code, WParam, LParam);
  return 0;
}

LRESULT RunHooks(int Kind, int Code, WPARAM WParam, LPARAM LParam) {
  if (QueueGone || !Mine.Queue) return 0;
  // Only the newest hook of the kind is called; older ones run if it passes the call on with
  // CallNextHookEx. The list is copied because a hook may unhook itself while it runs.
  for (const THook& H : std::vector<THook>(Mine.Queue->Hooks))
    if (H.Kind == Kind) return H.Proc(Code, WParam, LParam);
  return 0;
}
