// Windows, message queues, painting, input, cursor, monitors and metrics.
// Every window belongs to the thread that created it; its procedure runs on that thread.
#pragma once

#include "platform/system/WinMessages.h"
#include "platform/system/WinTypes.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(int Code, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---------------------------------------------------------------------------------------
// Records

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  void* hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED (LParam points at it).
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// WM_NCCALCSIZE with WParam TRUE: rgrc[0] is the proposed window rectangle (parent
// coordinates) and becomes the client rectangle.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos = nullptr;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition; // parent client coordinates (screen coordinates for top level)
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags = 0;
};

// Given to WH_MOUSE hooks (LParam).
struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd = nullptr;
  UINT wHitTestCode = 0;
  ULONG_PTR dwExtraInfo = 0;
};

// Given to WH_CALLWNDPROC hooks (LParam).
struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};

// ---------------------------------------------------------------------------------------
// Window classes and styles

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_DROPSHADOW = 0x00020000;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// A parent of HWND_MESSAGE makes a message-only window: never shown, never hit.
inline HWND const HWND_MESSAGE = reinterpret_cast<HWND>(intptr_t(-3));
inline HWND const HWND_DESKTOP = nullptr;
constexpr int CW_USEDEFAULT = int(0x80000000u);

ATOM RegisterClass(const WNDCLASS* Class);
// Fails (FALSE) while windows of the class exist.
BOOL UnregisterClass(const char* ClassName, HINSTANCE Instance);
BOOL GetClassInfo(HINSTANCE Instance, const char* ClassName, WNDCLASS* Class);
int GetClassName(HWND Window, char* Buffer, int MaxCount);

// Parent: a window (child or owner), HWND_MESSAGE, null, or (while the x11 backend runs) a
// foreign X11 window id for a WS_CHILD window embedded in another program's window.
HWND CreateWindowEx(DWORD ExStyle, const char* ClassName, const char* WindowName, DWORD Style,
                    int X, int Y, int Width, int Height, HWND Parent, void* Menu,
                    HINSTANCE Instance, void* Param);
// Owned windows are destroyed first; then WM_DESTROY reaches the window before its children
// and WM_NCDESTROY after them. Only the window's own thread may destroy it.
BOOL DestroyWindow(HWND Window);
BOOL IsWindow(HWND Window);
LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
LRESULT CallWindowProc(WNDPROC Proc, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
DWORD GetWindowThreadProcessId(HWND Window, DWORD* ProcessId);

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8; // the owner of a top-level window
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
// Non-negative indices address the cbWndExtra bytes of the class.
LONG_PTR GetWindowLongPtr(HWND Window, int Index);
// Style changes send WM_STYLECHANGING/WM_STYLECHANGED; they take effect on the next paint.
LONG_PTR SetWindowLongPtr(HWND Window, int Index, LONG_PTR Value);

BOOL SetProp(HWND Window, const char* Name, HANDLE Data);
HANDLE GetProp(HWND Window, const char* Name);
HANDLE RemoveProp(HWND Window, const char* Name);

BOOL SetWindowText(HWND Window, const char* Text);
int GetWindowText(HWND Window, char* Buffer, int MaxCount);
int GetWindowTextLength(HWND Window);

// ---------------------------------------------------------------------------------------
// The window tree

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2; // the sibling below
constexpr UINT GW_HWNDPREV = 3; // the sibling above
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5; // the topmost child
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// The parent of a child window, else the owner of a top-level one.
HWND GetParent(HWND Window);
HWND SetParent(HWND Child, HWND NewParent);
HWND GetAncestor(HWND Window, UINT Flags);
HWND GetWindow(HWND Window, UINT Command);
HWND GetTopWindow(HWND Window);
BOOL IsChild(HWND Parent, HWND Window);
HWND GetDesktopWindow();
// Children in z-order from the top, depth first.
BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Proc, LPARAM LParam);
// Top-level windows of the calling thread's process in z-order from the top.
BOOL EnumWindows(WNDENUMPROC Proc, LPARAM LParam);
BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Proc, LPARAM LParam);

// ---------------------------------------------------------------------------------------
// Showing, enabling, position and size

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Answers whether the window was visible before.
BOOL ShowWindow(HWND Window, int Command);
// Visible when it and all its parents have WS_VISIBLE.
BOOL IsWindowVisible(HWND Window);
// Answers whether the window was disabled before.
BOOL EnableWindow(HWND Window, BOOL Enable);
BOOL IsWindowEnabled(HWND Window);
BOOL IsIconic(HWND Window);
BOOL IsZoomed(HWND Window);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(intptr_t(1));
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));

// X, Y in parent client coordinates (screen for top level); sizes of the window rectangle.
// Sends WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING), WM_NCCALCSIZE when the size changes
// or with SWP_FRAMECHANGED, then WM_WINDOWPOSCHANGED, whose default sends WM_MOVE and WM_SIZE.
// A moved child keeps its pixels (copied along, unless SWP_NOCOPYBITS or, for a size change,
// CS_HREDRAW/CS_VREDRAW); everything uncovered or newly shown needs painting.
BOOL SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags);
BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint);
BOOL BringWindowToTop(HWND Window);
// Positions collected and applied together by EndDeferWindowPos.
HDWP BeginDeferWindowPos(int Count);
HDWP DeferWindowPos(HDWP Info, HWND Window, HWND InsertAfter, int X, int Y, int Width,
                    int Height, UINT Flags);
BOOL EndDeferWindowPos(HDWP Info);

// Window rectangle in screen coordinates; client rectangle at (0, 0).
BOOL GetWindowRect(HWND Window, RECT* Rect);
BOOL GetClientRect(HWND Window, RECT* Rect);
BOOL ClientToScreen(HWND Window, POINT* Point);
BOOL ScreenToClient(HWND Window, POINT* Point);
// From the client coordinates of one window to those of another (null = screen).
int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count);
// Deepest visible, enabled window at a screen point that does not answer HTTRANSPARENT.
HWND WindowFromPoint(POINT Point);
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;
// Direct child at a point in the parent's client coordinates, or the parent itself.
HWND ChildWindowFromPointEx(HWND Parent, POINT Point, UINT Flags);

constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
BOOL GetWindowPlacement(HWND Window, WINDOWPLACEMENT* Placement);
BOOL SetWindowPlacement(HWND Window, const WINDOWPLACEMENT* Placement);

// A window region limits what shows of the window and where it is hit (window coordinates);
// the system owns the region afterwards.
int SetWindowRgn(HWND Window, HRGN Region, BOOL Redraw);
int GetWindowRgn(HWND Window, HRGN Region);

// ---------------------------------------------------------------------------------------
// Messages and queues

LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
// Any thread may post; the message is dispatched on the window's thread.
BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam);
void PostQuitMessage(int ExitCode);
// Waits for a message; answers 0 on WM_QUIT, -1 on a bad window filter.
BOOL GetMessage(MSG* Message, HWND Window, UINT FilterMin, UINT FilterMax);
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
BOOL PeekMessage(MSG* Message, HWND Window, UINT FilterMin, UINT FilterMax, UINT RemoveFlags);
// Posts WM_CHAR/WM_SYSCHAR for a key-down that produces a character.
BOOL TranslateMessage(const MSG* Message);
LRESULT DispatchMessage(const MSG* Message);
// Returns when a message arrives that was not there at the last look.
BOOL WaitMessage();
DWORD GetMessagePos();
LONG GetMessageTime();
// The extra information of the last input message retrieved (touch and pen signature).
LPARAM GetMessageExtraInfo();
BOOL InSendMessage();
UINT RegisterWindowMessage(const char* Name);

constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
constexpr DWORD QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr DWORD QS_INPUT = QS_MOUSE | QS_KEY;
constexpr DWORD QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE;
// High word: kinds present now; low word: kinds arrived since the last look.
DWORD GetQueueStatus(UINT Flags);

// Idle notification: called on the thread when its queue runs dry, before GetMessage or
// WaitMessage blocks. Answer TRUE when done (the thread may sleep), FALSE to be called again
// while still no message is there. One handler per thread; null removes it.
using IDLEPROC = BOOL (*)(void* Context);
void SetThreadIdleProc(IDLEPROC Proc, void* Context);

// Window timers (WM_TIMER on the window's thread).
UINT_PTR SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Proc);
BOOL KillTimer(HWND Window, UINT_PTR Id);

// Thread hooks.
constexpr int WH_MSGFILTER = -1;
constexpr int WH_GETMESSAGE = 3;    // LParam: MSG* about to be returned by Get/PeekMessage
constexpr int WH_CALLWNDPROC = 4;   // LParam: CWPSTRUCT* before a sent message is handled
constexpr int WH_MOUSE = 7;         // WParam: message, LParam: MOUSEHOOKSTRUCT*; non-zero eats it
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;
// Hooks apply to one thread (ThreadId 0 = the calling thread); the last installed runs first.
HHOOK SetWindowsHookEx(int Kind, HOOKPROC Proc, HINSTANCE Module, DWORD ThreadId);
BOOL UnhookWindowsHookEx(HHOOK Hook);
LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM WParam, LPARAM LParam);

// ---------------------------------------------------------------------------------------
// Painting

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// Rect and region in client coordinates; null means the whole client area. Without
// RDW_NOCHILDREN/RDW_ALLCHILDREN children are included unless the window has WS_CLIPCHILDREN.
BOOL RedrawWindow(HWND Window, const RECT* Rect, HRGN Region, UINT Flags);
BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL Erase);
BOOL InvalidateRgn(HWND Window, HRGN Region, BOOL Erase);
BOOL ValidateRect(HWND Window, const RECT* Rect);
BOOL ValidateRgn(HWND Window, HRGN Region);
// Sends WM_PAINT at once when the window has an update region.
BOOL UpdateWindow(HWND Window);
// Copies the update region (client coordinates) into Region; answers its complexity.
int GetUpdateRgn(HWND Window, HRGN Region, BOOL Erase);
BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL Erase);
// The context is clipped to the update region and the visible part of the window; the update
// region is validated. WM_ERASEBKGND is sent first when an erase is pending.
HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint);
BOOL EndPaint(HWND Window, const PAINTSTRUCT* Paint);
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
// Moves pixels of the client area by (DX, DY); the uncovered part comes back in UpdateRegion
// and UpdateRect, and is invalidated with SW_INVALIDATE.
int ScrollWindowEx(HWND Window, int DX, int DY, const RECT* Scroll, const RECT* Clip,
                   HRGN UpdateRegion, RECT* UpdateRect, UINT Flags);
// While locked, nothing of the window (and its children) reaches the screen; unlocking
// (null) invalidates what was drawn meanwhile. One window at a time.
BOOL LockWindowUpdate(HWND Window);

// ---------------------------------------------------------------------------------------
// Mouse, keyboard, focus and activation

HWND SetCapture(HWND Window);
BOOL ReleaseCapture();
HWND GetCapture();

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
BOOL TrackMouseEvent(TRACKMOUSEEVENT* Track);

// Bit 15 set: held down (as of the message being handled; async: now). Bit 0: toggled.
SHORT GetKeyState(int VirtualKey);
SHORT GetAsyncKeyState(int VirtualKey);
// 256 bytes, bit 7 down, bit 0 toggled.
BOOL GetKeyboardState(BYTE* State);

HWND SetFocus(HWND Window);
HWND GetFocus();
HWND SetActiveWindow(HWND Window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND Window);
HWND GetForegroundWindow();

// Mouse messages made from touch or pen carry this signature in their extra information
// (bit 7 set for touch, clear for pen).
constexpr LPARAM MI_WP_SIGNATURE = 0xFF515700;
constexpr LPARAM SIGNATURE_MASK = 0xFFFFFF00;

// ---------------------------------------------------------------------------------------
// Cursor

// Stock cursor ids for LoadCursor(null, id).
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(uintptr_t(32512));
inline const char* const IDC_IBEAM = reinterpret_cast<const char*>(uintptr_t(32513));
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(uintptr_t(32514));
inline const char* const IDC_CROSS = reinterpret_cast<const char*>(uintptr_t(32515));
inline const char* const IDC_UPARROW = reinterpret_cast<const char*>(uintptr_t(32516));
inline const char* const IDC_SIZENWSE = reinterpret_cast<const char*>(uintptr_t(32642));
inline const char* const IDC_SIZENESW = reinterpret_cast<const char*>(uintptr_t(32643));
inline const char* const IDC_SIZEWE = reinterpret_cast<const char*>(uintptr_t(32644));
inline const char* const IDC_SIZENS = reinterpret_cast<const char*>(uintptr_t(32645));
inline const char* const IDC_SIZEALL = reinterpret_cast<const char*>(uintptr_t(32646));
inline const char* const IDC_NO = reinterpret_cast<const char*>(uintptr_t(32648));
inline const char* const IDC_HAND = reinterpret_cast<const char*>(uintptr_t(32649));
inline const char* const IDC_APPSTARTING = reinterpret_cast<const char*>(uintptr_t(32650));
inline const char* const IDC_HELP = reinterpret_cast<const char*>(uintptr_t(32651));
// Only the stock ids are known; other names answer null.
HCURSOR LoadCursor(HINSTANCE Instance, const char* Name);
// A cursor from a 32-bit top-down image (0xAARRGGBB, Width × Height) with its hot spot.
HCURSOR CreateCursorFromPixels(const uint32_t* Pixels, int Width, int Height, int HotX, int HotY);
BOOL DestroyCursor(HCURSOR Cursor);
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
// Display counter: the cursor shows while it is 0 or more. Answers the new count.
int ShowCursor(BOOL Show);
// Screen coordinates (logical).
BOOL GetCursorPos(POINT* Point);
BOOL SetCursorPos(int X, int Y);
BOOL GetPhysicalCursorPos(POINT* Point);
BOOL SetPhysicalCursorPos(int X, int Y);
BOOL LogicalToPhysicalPoint(HWND Window, POINT* Point);
BOOL PhysicalToLogicalPoint(HWND Window, POINT* Point);
// Null frees the pointer.
BOOL ClipCursor(const RECT* Rect);
BOOL GetClipCursor(RECT* Rect);
// Milliseconds.
UINT GetDoubleClickTime();

// ---------------------------------------------------------------------------------------
// Monitors and metrics

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
HMONITOR MonitorFromPoint(POINT Point, DWORD Flags);
HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags);
HMONITOR MonitorFromWindow(HWND Window, DWORD Flags);
BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info);
// DC and clip are not used: null and null enumerate every monitor.
BOOL EnumDisplayMonitors(HDC DC, const RECT* Clip, MONITORENUMPROC Proc, LPARAM LParam);
constexpr int MDT_EFFECTIVE_DPI = 0;
constexpr int MDT_ANGULAR_DPI = 1;
constexpr int MDT_RAW_DPI = 2;
// The monitor's true resolution (MDT_RAW_DPI) or its effective one.
HRESULT GetDpiForMonitor(HMONITOR Monitor, int Kind, UINT* DpiX, UINT* DpiY);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_TABLETPC = 86;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CMONITORS = 80;
constexpr int SM_MOUSEWHEELPRESENT = 75;
constexpr int SM_DIGITIZER = 94;
constexpr int SM_MAXIMUMTOUCHES = 95;
constexpr int SM_REMOTESESSION = 0x1000;
constexpr int SM_CONVERTIBLESLATEMODE = 0x2003;
constexpr int SM_SYSTEMDOCKED = 0x2004;
// SM_DIGITIZER bits.
constexpr int NID_INTEGRATED_TOUCH = 0x01;
constexpr int NID_EXTERNAL_TOUCH = 0x02;
constexpr int NID_INTEGRATED_PEN = 0x04;
constexpr int NID_EXTERNAL_PEN = 0x08;
constexpr int NID_MULTI_INPUT = 0x40;
constexpr int NID_READY = 0x80;
int GetSystemMetrics(int Index);

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
// SPI_GETWORKAREA: Param is a RECT* (the primary monitor's work area).
BOOL SystemParametersInfo(UINT Action, UINT UIParam, void* Param, UINT WinIni);

// Version of the platform: low byte major, next byte minor (this system answers 10.0).
DWORD GetVersion();

// ---------------------------------------------------------------------------------------
// Message boxes and dropped files

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// Shows the text to the user on standard error and answers the default button.
int MessageBox(HWND Owner, const char* Text, const char* Caption, UINT Type);

// WM_DROPFILES carries an HDROP in WParam.
void DragAcceptFiles(HWND Window, BOOL Accept);
// Index 0xFFFFFFFF answers the file count; otherwise copies a name (null buffer: its length).
UINT DragQueryFile(HDROP Drop, UINT Index, char* Buffer, UINT Size);
BOOL DragQueryPoint(HDROP Drop, POINT* Point);
void DragFinish(HDROP Drop);
