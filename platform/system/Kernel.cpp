// Threads, errors and sleeping.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/system/WinKernel.h"

namespace {
// Answers thread and process ids from Linux, keeps a separate last error code for each thread, and
// sleeps for a given number of milliseconds.
thread_local DWORD LastError = 0;
}

DWORD GetLastError() { return LastError; }
void SetLastError(DWORD Code) { LastError = Code; }

DWORD GetCurrentThreadId() {
  thread_local DWORD Id = DWORD(syscall(SYS_gettid));
  return Id;
}

DWORD GetCurrentProcessId() { return DWORD(getpid()); }

void Sleep(DWORD Milliseconds) {
  // Zero gives up the time slice without a timed wait.
  if (Milliseconds == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}
