// Threads and time, timer queues, global memory blocks, dynamic libraries and special folders.
#pragma once

#include "platform/system/WinTypes.h"

constexpr DWORD MAX_PATH = 260;

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
void Sleep(DWORD Milliseconds);

// ---------------------------------------------------------------------------------------
// Time. All clocks share one time base, which the headless backend's tests may advance.

// Milliseconds since the system started (wraps after 49.7 days).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* Count);
// Counts per second (10 000 000).
BOOL QueryPerformanceFrequency(LARGE_INTEGER* Frequency);

struct TIMECAPS {
  UINT wPeriodMin = 0;
  UINT wPeriodMax = 0;
};
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
// Period in ms within the device's limits; each begin needs a matching end.
MMRESULT timeBeginPeriod(UINT Period);
MMRESULT timeEndPeriod(UINT Period);
MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size);
// The finest period requested and still in force (0: none).
UINT GetTimerResolutionRequest();

// ---------------------------------------------------------------------------------------
// Timer queues: callbacks run on the queue's worker thread.

using WAITORTIMERCALLBACK = void (*)(void* Parameter, BOOL TimerOrWaitFired);
constexpr ULONG WT_EXECUTEDEFAULT = 0x00000000;
constexpr ULONG WT_EXECUTEONLYONCE = 0x00000008;
constexpr ULONG WT_EXECUTEINTIMERTHREAD = 0x00000020;
constexpr ULONG WT_EXECUTELONGFUNCTION = 0x00000010;

HANDLE CreateTimerQueue();
// Completion INVALID_HANDLE_VALUE waits for running callbacks; null does not.
BOOL DeleteTimerQueueEx(HANDLE Queue, HANDLE Completion);
// Queue null: the process's default queue. DueTime and Period in ms; Period 0 fires once.
BOOL CreateTimerQueueTimer(HANDLE* Timer, HANDLE Queue, WAITORTIMERCALLBACK Callback,
                           void* Parameter, DWORD DueTime, DWORD Period, ULONG Flags);
BOOL ChangeTimerQueueTimer(HANDLE Queue, HANDLE Timer, ULONG DueTime, ULONG Period);
// Completion INVALID_HANDLE_VALUE: returns after a running callback of the timer has
// finished (a callback deleting its own timer does not wait for itself). Null: returns at
// once; the timer never fires again either way.
BOOL DeleteTimerQueueTimer(HANDLE Queue, HANDLE Timer, HANDLE Completion);

// ---------------------------------------------------------------------------------------
// Global memory blocks (the clipboard's currency)

using SIZE_T = size_t;
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(UINT Flags, SIZE_T Bytes);
// Lock counts nest; the address stays valid until the matching unlock.
void* GlobalLock(HGLOBAL Memory);
BOOL GlobalUnlock(HGLOBAL Memory);
SIZE_T GlobalSize(HGLOBAL Memory);
HGLOBAL GlobalReAlloc(HGLOBAL Memory, SIZE_T Bytes, UINT Flags);
// Answers null on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL Memory);

// ---------------------------------------------------------------------------------------
// Dynamic libraries

// A function of no particular type (cast to the real one; casting it raises no warning).
using FARPROC = void (*)();
// A path is loaded as it is; a bare name (no '/') is looked for in the folder set with
// SetDllDirectory, then beside this library, then by the system's own search. The names of
// the platform's own modules ("user32", "dwmapi", "shcore", ... with or without ".dll")
// answer a built-in module whose entry points are those this system offers.
HMODULE LoadLibrary(const char* Name);
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
HMODULE LoadLibraryEx(const char* Name, HANDLE Reserved, DWORD Flags);
BOOL FreeLibrary(HMODULE Module);
FARPROC GetProcAddress(HMODULE Module, const char* Name);
// Null: the program itself.
HMODULE GetModuleHandle(const char* Name);
// The module's file path (null: the program's executable); answers its length, 0 on failure.
DWORD GetModuleFileName(HMODULE Module, char* Buffer, DWORD Size);
// The folder searched first for bare names (null or "" restores the default).
BOOL SetDllDirectory(const char* Folder);
DWORD GetDllDirectory(DWORD Size, char* Buffer);

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
// Accepted and remembered; there are no error boxes to suppress. Answers the previous mode.
UINT SetErrorMode(UINT Mode);

// ---------------------------------------------------------------------------------------
// Special folders

constexpr int CSIDL_APPDATA = 0x001A;       // $XDG_CONFIG_HOME, else ~/.config
constexpr int CSIDL_FONTS = 0x0014;         // <folder of this library>/../share/trivane/fonts
constexpr int CSIDL_LOCAL_APPDATA = 0x001C; // $XDG_DATA_HOME, else ~/.local/share
constexpr int CSIDL_FLAG_CREATE = 0x8000;
// Path has room for MAX_PATH characters; no trailing '/'. E_FAIL when unknown or too long.
HRESULT SHGetFolderPath(HWND Owner, int Folder, HANDLE Token, DWORD Flags, char* Path);
BOOL SHGetSpecialFolderPath(HWND Owner, char* Path, int Folder, BOOL Create);
