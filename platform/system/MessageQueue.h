// Per-thread message queues: posted and input messages, messages sent from other threads,
// quit requests, window timers, hooks and the idle notification.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/system/WinUser.h"

// What travels with an input message until it is taken from the queue.
struct TInputInfo {
  bool Input = false;
  LPARAM Extra = 0;        // GetMessageExtraInfo
  LRESULT Hit = HTCLIENT;  // where the pointer is, for WM_SETCURSOR and activation
  int KeyVk = 0;           // key or button whose state changes when the message is taken
  bool KeyDown = false;
  uint32_t Char = 0;       // character of a key-down, for TranslateMessage
  bool ToFocus = false;    // keys and wheel: the window is the focus when it is taken
};

struct TQueued {
  MSG Msg;
  TInputInfo Info;
};

struct TSent {
  HWND Window;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = 0;
  bool Done = false;
};

struct TWindowTimer {
  HWND Window;
  UINT_PTR Id;
  UINT Elapse;
  TIMERPROC Proc;
  uint64_t Due; // ms on the system clock
};

struct THook {
  HHOOK Handle;
  int Kind;
  HOOKPROC Proc;
};

struct TThreadQueue {
  DWORD ThreadId = 0;
  int WakeFd = -1;

  // Shared with other threads.
  std::mutex Lock;
  std::condition_variable SentDone;
  std::deque<TQueued> Posted;
  std::deque<std::shared_ptr<TSent>> Sent;
  bool QuitPosted = false;
  int QuitCode = 0;
  DWORD Arrived = 0; // QS_* kinds posted since the last look

  // The owning thread's own.
  std::vector<TWindowTimer> Timers;
  std::vector<THook> Hooks; // last installed first
  IDLEPROC Idle = nullptr;
  void* IdleContext = nullptr;
  BYTE Keys[256] = {};
  DWORD LastPos = 0;
  LONG LastTime = 0;
  LPARAM LastExtra = 0;
  MSG LastKeyDown;
  uint32_t LastChar = 0;

  TThreadQueue();
  ~TThreadQueue();
  void Wake();
  void Post(const TQueued& Q);
};

// The queue of the calling thread (created on first use) and of another thread by id.
TThreadQueue& ThisQueue();
std::shared_ptr<TThreadQueue> ThisQueueRef();
std::shared_ptr<TThreadQueue> QueueOfThread(DWORD ThreadId);

// Posts an input message to the queue of a window's thread.
void PostInput(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, const TInputInfo& Info);
// Runs the hooks of a kind on the calling thread; answers the first non-zero result.
LRESULT RunHooks(int Kind, int Code, WPARAM WParam, LPARAM LParam);
