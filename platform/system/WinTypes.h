// Basic types of the window system: integer aliases, handles and the plain records that
// cross its functions. Strings are UTF-8 `char` throughout.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using LSTATUS = int32_t;
using COLORREF = uint32_t; // 0x00BBGGRR
using ATOM = uint16_t;
using MMRESULT = uint32_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Handles are opaque values issued by the window system; distinct types keep them apart.
#define TRIVANE_HANDLE(Name) struct Name##__; using Name = Name##__*
using HANDLE = void*;
using HGDIOBJ = void*;
TRIVANE_HANDLE(HWND);
TRIVANE_HANDLE(HDC);
TRIVANE_HANDLE(HRGN);
TRIVANE_HANDLE(HBITMAP);
TRIVANE_HANDLE(HBRUSH);
TRIVANE_HANDLE(HPEN);
TRIVANE_HANDLE(HFONT);
TRIVANE_HANDLE(HPALETTE);
TRIVANE_HANDLE(HMONITOR);
TRIVANE_HANDLE(HINSTANCE);
TRIVANE_HANDLE(HKEY);
TRIVANE_HANDLE(HICON);
TRIVANE_HANDLE(HHOOK);
TRIVANE_HANDLE(HTOUCHINPUT);
TRIVANE_HANDLE(HGESTUREINFO);
TRIVANE_HANDLE(HDROP);
TRIVANE_HANDLE(HDWP);
#undef TRIVANE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGLOBAL = HANDLE;

// An invalid handle value that is not null (used by the timer-queue deletion to mean "wait").
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t(0));

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = int32_t(0x80004001u);
constexpr HRESULT E_FAIL = int32_t(0x80004005u);
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057u);

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

// Half-open: left and top inclusive, right and bottom exclusive.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct POINTS {
  SHORT x = 0;
  SHORT y = 0;
};

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart = 0;
};

// Word and colour helpers.
constexpr WORD LOWORD(uintptr_t V) { return WORD(V & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t V) { return WORD((V >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t V) { return BYTE(V & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t V) { return BYTE((V >> 8) & 0xFF); }
constexpr DWORD MAKELONG(WORD Lo, WORD Hi) { return DWORD(Lo) | (DWORD(Hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD Lo, WORD Hi) { return LPARAM(MAKELONG(Lo, Hi)); }
constexpr WPARAM MAKEWPARAM(WORD Lo, WORD Hi) { return WPARAM(MAKELONG(Lo, Hi)); }
constexpr LRESULT MAKELRESULT(WORD Lo, WORD Hi) { return LRESULT(MAKELONG(Lo, Hi)); }
// Signed coordinates packed in an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM L) { return int(int16_t(LOWORD(uintptr_t(L)))); }
constexpr int GET_Y_LPARAM(LPARAM L) { return int(int16_t(HIWORD(uintptr_t(L)))); }
constexpr LPARAM PointToLParam(int X, int Y) { return MAKELPARAM(WORD(int16_t(X)), WORD(int16_t(Y))); }
constexpr COLORREF RGB(BYTE R, BYTE G, BYTE B) { return COLORREF(R) | (COLORREF(G) << 8) | (COLORREF(B) << 16); }
constexpr BYTE GetRValue(COLORREF C) { return BYTE(C & 0xFF); }
constexpr BYTE GetGValue(COLORREF C) { return BYTE((C >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF C) { return BYTE((C >> 16) & 0xFF); }

// Last error of the calling thread (set by failing functions that document it).
DWORD GetLastError();
void SetLastError(DWORD Code);

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_BAD_FORMAT = 11;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;
constexpr DWORD ERROR_IO_PENDING = 997;
