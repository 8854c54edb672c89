// The test interface of the headless backend: input injected at screen positions as a
// user's pointer, keyboard and fingers would make it, time moved forward, window pixels and
// update regions read back, monitors and display values set.
// Injected input is queued to the thread of the window it reaches, as real input is; run
// HeadlessProcessMessages (or a message loop) to have it handled. All functions do nothing
// (or answer false) while another backend runs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/WinTypes.h"

// The backend that runs: "headless" or "x11".
const char* GetWindowSystemBackend();
bool HeadlessActive();

// Dispatches every queued message of the calling thread (sent, posted, input, paint and due
// timers) until the queue is empty; answers how many were dispatched.
int HeadlessProcessMessages();

// Pointer. Buttons are VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2.
// ExtraInfo is the extra information of the made messages (e.g. MI_WP_SIGNATURE | 0x80).
void HeadlessMouseMove(int X, int Y, LPARAM ExtraInfo = 0);
void HeadlessMouseButton(int Button, bool Down, LPARAM ExtraInfo = 0);
// Move, press and release at a screen point.
void HeadlessClick(int X, int Y, int Button = 0x01);
// Delta in WHEEL_DELTA units (120 per notch); positive turns away from the user.
void HeadlessMouseWheel(int Delta, bool Horizontal = false);

// Keyboard: Extended marks the right-hand Ctrl and Alt and the cursor block; Char is the
// character the key makes, delivered through TranslateMessage (0: the one it makes on a plain
// layout: letters, digits, space, Enter, Tab, Backspace, Escape).
void HeadlessKey(int VirtualKey, bool Down, bool Extended = false, uint32_t Char = 0);
void HeadlessKeyPress(int VirtualKey, uint32_t Char = 0);
// Forgets held keys and buttons, capture, focus and the double-click history.
void HeadlessResetInput();

// Touch: one frame of contacts. X and Y in screen pixels (fractions kept), sizes in pixels
// (negative: not reported). Flags are TOUCHEVENTF_* (down, move, up, in range, primary; pen
// marks a pen contact).
// Each contact goes to the touch window under the point where it went down; windows that
// are not registered for touch get gestures and mouse messages made from the contacts
// (carrying the touch signature) instead.
struct THeadlessContact {
  DWORD Id = 0;
  double X = 0;
  double Y = 0;
  DWORD Flags = 0;
  double Width = -1;
  double Height = -1;
};
void HeadlessTouch(const THeadlessContact* Contacts, int Count);
// A gesture message (GID_*, GF_* flags, argument) at a screen point, to the window there.
void HeadlessGesture(int X, int Y, DWORD Id, DWORD Flags, ULONGLONG Argument);
// Files dropped at a screen point (WM_DROPFILES to the accepting window there).
void HeadlessDropFiles(int X, int Y, const std::vector<const char*>& Files);

// Time: moves the clock of GetTickCount, timeGetTime, the performance counter, message
// times, window timers and timer queues forward.
void HeadlessAdvanceTime(DWORD Milliseconds);

// (A window's update region reads back with GetUpdateRgn.)
// Pixels of a window's client area as shown (read from its top-level surface), row by row,
// 0xAARRGGBB; Width and Height receive the client size. Empty for an invisible window.
std::vector<uint32_t> HeadlessWindowPixels(HWND Window, int* Width, int* Height);
// One pixel at client coordinates (0 outside the surface).
uint32_t HeadlessPixel(HWND Window, int X, int Y);
// The region last copied to the screen for a top-level window (screen coordinates), and
// clears it; answers the region complexity.
int HeadlessTakePresentedRegion(HWND TopLevel, HRGN Region);

// Displays. Monitors replace the current set (the first is primary); Dpi is the effective
// resolution, RawDpi the true one.
struct THeadlessMonitor {
  RECT Bounds;
  RECT WorkArea;
  UINT Dpi = 96;
  UINT RawDpi = 96;
};
void HeadlessSetMonitors(const std::vector<THeadlessMonitor>& Monitors);
// The screen resolution answered by GetDeviceCaps(LOGPIXELSX/LOGPIXELSY).
void HeadlessSetScreenDpi(UINT Dpi);
void HeadlessSetRefreshRate(int Hertz);
// Touch hardware: SM_DIGITIZER bits, SM_MAXIMUMTOUCHES, SM_TABLETPC, slate mode
// (SM_CONVERTIBLESLATEMODE answers 0 in slate mode) and SM_SYSTEMDOCKED.
void HeadlessSetTouchHardware(int Digitizer, int MaxTouches, bool TabletPC, bool Slate, bool Docked);
// Restores one 1920 × 1080 monitor at 96 dpi with a 60 Hz refresh and no touch hardware.
void HeadlessResetDisplays();
