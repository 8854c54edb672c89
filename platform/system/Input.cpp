// Routing of pointer, button, wheel and key input; capture, focus, activation, key state,
// mouse tracking and the cursor.
#include "platform/system/Input.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/system/Backend.h"
#include "platform/system/Clock.h"
#include "platform/system/Displays.h"
#include "platform/system/WinKernel.h"

namespace {

// The one input state that the functions here share. Input functions first update it, then choose
// a target window from it and queue a message there with PostInput; hooks, activation and the
// cursor shape wait for PrepareMouseMessage. Windows are kept as handles rather than pointers, so
// that WindowOf can tell when one has been destroyed, which a handler may do during any
// SendMessage.
struct TInputState {
  POINT Cursor{960, 540};
  // Bit 0x80 means held, bit 1 is the toggle. This is the state as input arrives; GetKeyState
  // reads the calling thread's queue instead.
  BYTE Async[256] = {};
  HWND Capture = nullptr;
  HWND Focus = nullptr;
  HWND Active = nullptr;
  HCURSOR Current = nullptr;
  // The cursor is visible while this is 0 or more.
  int ShowCount = 0;
  std::optional<RECT> Clip;
  // The press that a second one may complete to a double click; null when there is none.
  HWND ClickWindow = nullptr;
  int ClickButton = 0;
  uint64_t ClickTime = 0;
  POINT ClickPoint;
  // Null when no leave message is wanted. Tracking is one-shot: it ends once the message is
  // posted.
  HWND LeaveWindow = nullptr;
  bool LeaveNonClient = false;
  HWND HoverWindow = nullptr;
  DWORD HoverTime = 400;
  // In clock milliseconds; it counts only while HoverWindow is set.
  uint64_t HoverDue = UINT64_MAX;
  POINT HoverPoint;
  // True only while PrepareMouseMessage activates a window for a press, so that WM_ACTIVATE
  // carries WA_CLICKACTIVE.
  bool ClickActivating = false;
};

TInputState& In() {
  static TInputState S;
  return S;
}

constexpr UINT DoubleClickTime = 500;

// Reads the arrival state, so a button change must be applied before the call: a left press then
// carries MK_LBUTTON and its release does not.
WPARAM KeyFlags() {
  const BYTE* K = In().Async;
  WPARAM F = 0;
  if (K[VK_LBUTTON] & 0x80) F |= MK_LBUTTON;
  if (K[VK_RBUTTON] & 0x80) F |= MK_RBUTTON;
  if (K[VK_MBUTTON] & 0x80) F |= MK_MBUTTON;
  if (K[VK_XBUTTON1] & 0x80) F |= MK_XBUTTON1;
  if (K[VK_XBUTTON2] & 0x80) F |= MK_XBUTTON2;
  if (K[VK_SHIFT] & 0x80) F |= MK_SHIFT;
  if (K[VK_CONTROL] & 0x80) F |= MK_CONTROL;
  return F;
}

// A window counts as within itself. A null window or a dead ancestor handle gives false.
bool Within(TWindow* W, HWND Ancestor) {
  TWindow* A = WindowOf(Ancestor);
  for (; W && A; W = W->Parent)
    if (W == A) return true;
  return false;
}

// Where pointer input goes: the capture window, else the window under the pointer.
TWindow* PointerTarget(LRESULT* Hit) {
  // Under capture the hit is always HTCLIENT, so the window gets client messages even when the
  // pointer is outside it.
  if (TWindow* C = WindowOf(In().Capture)) {
    *Hit = HTCLIENT;
    return C;
  }
  return HitTestPoint(In().Cursor, Hit);
}

// With the cursor at (960, 540) and the client origin at (900, 500) this packs (60, 40). Under
// capture the values can be negative.
LPARAM ClientPoint(TWindow* W) {
  POINT O = ClientScreenOrigin(W);
  return PointToLParam(In().Cursor.x - O.x, In().Cursor.y - O.y);
}

// Crossing between the client and non-client parts of the same window also ends the tracking, and
// so does a null target.
void EndLeaveTracking(TWindow* Target, LRESULT Hit) {
  TInputState& S = In();
  if (!S.LeaveWindow) return;
  bool NonClient = Hit != HTCLIENT;
  if (Target && Target->Hwnd() == S.LeaveWindow && NonClient == S.LeaveNonClient) return;
  PostMessage(S.LeaveWindow, S.LeaveNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  S.LeaveWindow = nullptr;
}

void RestartHover() {
  TInputState& S = In();
  if (!S.HoverWindow) return;
  // HoverPoint moves only on a restart, so slow drift adds up. From x = 100, moving to 102 keeps
  // the deadline and 103 starts it again.
  if (std::abs(S.Cursor.x - S.HoverPoint.x) > 2 || std::abs(S.Cursor.y - S.HoverPoint.y) > 2) {
    S.HoverPoint = S.Cursor;
    S.HoverDue = SystemClock::NowMillis() + S.HoverTime;
  }
}

// Disabled top-level windows get only WM_SETCURSOR with HTERROR.
bool RefusedByDisabled(TWindow* W, LRESULT Hit, UINT Message) {
  if (Hit != HTERROR) return false;
  // HTERROR is -2, so the low word becomes 0xFFFE, which reads back as a signed short.
  SendMessage(W->Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(W->Hwnd()), MAKELPARAM(WORD(int16_t(HTERROR)), WORD(Message)));
  return true;
}

// Callers rely on the order of the message numbers: base + 1 is the release and base + 2 the
// double click.
UINT ButtonBase(int Button) {
  switch (Button) {
    case VK_LBUTTON: return WM_LBUTTONDOWN;
    case VK_RBUTTON: return WM_RBUTTONDOWN;
    case VK_MBUTTON: return WM_MBUTTONDOWN;
    default: return WM_XBUTTONDOWN;
  }
}

// Call once per press, as it also updates the click history. Presses at 1000 and 1500 ms make a
// double click, at 1000 and 1501 they do not. A double click clears the history, so a third press
// counts as a first one.
bool IsDoubleClick(TWindow* W, int Button) {
  TInputState& S = In();
  uint64_t Now = SystemClock::NowMillis();
  bool Double = (W->Class->Class.style & CS_DBLCLKS) && S.ClickWindow == W->Hwnd() && S.ClickButton == Button &&
                Now - S.ClickTime <= DoubleClickTime && std::abs(S.Cursor.x - S.ClickPoint.x) <= 2 &&
                std::abs(S.Cursor.y - S.ClickPoint.y) <= 2;
  if (Double) {
    S.ClickWindow = nullptr;
  } else {
    S.ClickWindow = W->Hwnd();
    S.ClickButton = Button;
    S.ClickTime = Now;
    S.ClickPoint = S.Cursor;
  }
  return Double;
}

bool IsButtonDown(UINT M) {
  return M == WM_LBUTTONDOWN || M == WM_RBUTTONDOWN || M == WM_MBUTTONDOWN || M == WM_XBUTTONDOWN || M == WM_LBUTTONDBLCLK ||
         M == WM_RBUTTONDBLCLK || M == WM_MBUTTONDBLCLK || M == WM_XBUTTONDBLCLK || M == WM_NCLBUTTONDOWN ||
         M == WM_NCRBUTTONDOWN || M == WM_NCMBUTTONDOWN || M == WM_NCXBUTTONDOWN;
}

// Turns a generic modifier into its left or right key. Codes that already name a side, and other
// keys, pass unchanged.
int Specific(int Vk, bool Extended) {
  switch (Vk) {
    case VK_SHIFT: return Extended ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return Extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return Extended ? VK_RMENU : VK_LMENU;
  }
  return Vk;
}

int Generic(int Vk) {
  switch (Vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
  }
  return Vk;
}

// The character a key makes on a plain layout.
uint32_t PlainChar(int Vk, const BYTE* Keys) {
  bool Shift = Keys[VK_SHIFT] & 0x80, Ctrl = Keys[VK_CONTROL] & 0x80;
  // Ctrl+C gives 67 - 65 + 1 = 3; C alone gives 67 + 32 = 99, the small letter. Ctrl wins over
  // Shift.
  if (Vk >= 'A' && Vk <= 'Z') return Ctrl ? uint32_t(Vk - 'A' + 1) : uint32_t(Shift ? Vk : Vk + 32);
  // A digit with Shift falls through to 0, meaning no character.
  if (Vk >= '0' && Vk <= '9' && !Shift) return uint32_t(Vk);
  if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD9) return uint32_t('0' + Vk - VK_NUMPAD0);
  switch (Vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
  }
  return 0;
}

TWindow* KeyTarget() {
  if (TWindow* F = WindowOf(In().Focus)) return F;
  return WindowOf(In().Active);
}

void SendActivate(TWindow* W, bool Active, HWND Other, bool Click) {
  HWND H = W->Hwnd();
  SendMessage(H, WM_NCACTIVATE, Active, reinterpret_cast<LPARAM>(Other));
  // The WM_NCACTIVATE handler may have destroyed the window, and W is read again below.
  if (!WindowOf(H)) return;
  WORD State = Active ? (Click ? WA_CLICKACTIVE : WA_ACTIVE) : WA_INACTIVE;
  SendMessage(H, WM_ACTIVATE, MAKEWPARAM(State, W->ShowState == SW_SHOWMINIMIZED), reinterpret_cast<LPARAM>(Other));
}

void SendActivateApp(DWORD ThreadId, bool Active) {
  // Handles are collected first, because handlers may create or destroy windows and so change the
  // list being walked.
  std::vector<HWND> Tops;
  for (TWindow* T : TopLevelWindows())
    if (T->ThreadId == ThreadId) Tops.push_back(T->Hwnd());
  for (HWND H : Tops) SendMessage(H, WM_ACTIVATEAPP, Active, 0);
}

// After a window leaves (hidden, disabled or destroyed): the input state it held.
void LetGo(TWindow* W, bool Destroying, bool KeepActivation) {
  TInputState& S = In();
  if (Within(WindowOf(S.Capture), W->Hwnd())) ReleaseCapture();
  if (Within(WindowOf(S.Focus), W->Hwnd())) {
    HWND Old = S.Focus;
    // Cleared before the message, so that a handler which sets a new focus does not have it
    // overwritten.
    S.Focus = nullptr;
    SendMessage(Old, WM_KILLFOCUS, 0, 0);
  }
  if (!KeepActivation && S.Active == W->Hwnd()) {
    TWindow* Owner = WindowOf(W->Owner);
    // Activation passes to the owner if that is showing, otherwise to no window.
    SetActiveWindow(Owner && IsShowing(Owner) ? Owner->Hwnd() : nullptr);
  }
  if (Destroying) {
    if (S.LeaveWindow == W->Hwnd()) S.LeaveWindow = nullptr;
    if (S.HoverWindow == W->Hwnd()) S.HoverWindow = nullptr;
    if (S.ClickWindow == W->Hwnd()) S.ClickWindow = nullptr;
  }
}

} // namespace

POINT CursorPosition() { return In().Cursor; }

HWND FocusTarget(bool Wheel, HWND Fallback) {
  if (TWindow* W = KeyTarget()) return W->Hwnd();
  if (Wheel) {
    LRESULT Hit;
    if (TWindow* W = HitTestPoint(In().Cursor, &Hit)) return W->Hwnd();
  }
  return Fallback;
}

void ApplyKey(BYTE* Keys, int Vk, bool Down) {
  if (Vk <= 0 || Vk > 255) return;
  // The toggle flips only when the key goes from up to down, not on repeats. From 0x00: down gives
  // 0x81, up 0x01, down again 0x80, and a repeat leaves 0x80.
  if (Down) Keys[Vk] = BYTE(0x80 | ((Keys[Vk] & 1) ^ ((Keys[Vk] & 0x80) ? 0 : 1)));
  else Keys[Vk] &= 1;
  int G = Generic(Vk);
  if (G == Vk) return;
  static const int Pairs[][3] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}, {VK_MENU, VK_LMENU, VK_RMENU}};
  for (auto& P : Pairs)
    if (P[0] == G) {
      // The generic key stays held while either side is: with both Shift keys down, releasing the
      // left one leaves VK_SHIFT held. Its toggle flips only when the first side goes down.
      bool Held = (Keys[P[1]] | Keys[P[2]]) & 0x80;
      bool WasHeld = Keys[G] & 0x80;
      Keys[G] = BYTE((Held ? 0x80 : 0) | ((Keys[G] & 1) ^ (Held && !WasHeld ? 1 : 0)));
    }
}

void InputMouseMove(int X, int Y, LPARAM Extra) {
  TInputState& S = In();
  if (S.Clip) {
    // Right and bottom are exclusive: a clip from 0 to 800 allows 0 to 799.
    X = std::clamp<int>(X, S.Clip->left, S.Clip->right - 1);
    Y = std::clamp<int>(Y, S.Clip->top, S.Clip->bottom - 1);
  }
  // Stored before anything else, since the target, the hover test and the client point are all
  // computed from it.
  S.Cursor = {X, Y};
  LRESULT Hit;
  TWindow* W = PointerTarget(&Hit);
  // Done before the return below, so that the old window is told even when the pointer is now over
  // none.
  EndLeaveTracking(W, Hit);
  RestartHover();
  if (!W || RefusedByDisabled(W, Hit, WM_MOUSEMOVE)) return;
  TInputInfo I;
  I.Extra = Extra;
  I.Hit = Hit;
  if (Hit == HTCLIENT) PostInput(W->Hwnd(), WM_MOUSEMOVE, KeyFlags(), ClientPoint(W), I);
  else PostInput(W->Hwnd(), WM_NCMOUSEMOVE, WPARAM(Hit), PointToLParam(X, Y), I);
}

void InputMouseButton(int Button, bool Down, LPARAM Extra) {
  TInputState& S = In();
  // Applied even if no window takes the press, so that the key state stays true to the button.
  ApplyKey(S.Async, Button, Down);
  LRESULT Hit;
  TWindow* W = PointerTarget(&Hit);
  if (!W) return;
  UINT Base = ButtonBase(Button);
  if (RefusedByDisabled(W, Hit, Down ? Base : Base + 1)) return;
  UINT Message = Down ? (IsDoubleClick(W, Button) ? Base + 2 : Base) : Base + 1;
  WPARAM WP = KeyFlags();
  if (Base == WM_XBUTTONDOWN) WP |= WPARAM(Button == VK_XBUTTON1 ? XBUTTON1 : XBUTTON2) << 16;
  TInputInfo I;
  I.Extra = Extra;
  I.Hit = Hit;
  I.KeyVk = Button;
  I.KeyDown = Down;
  if (Hit == HTCLIENT) {
    PostInput(W->Hwnd(), Message, WP, ClientPoint(W), I);
    return;
  }
  // Non-client messages have the same order as the client ones, so one shift converts them all:
  // WM_LBUTTONUP, 0x202, becomes 0xA2.
  UINT NC = Message - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
  // The hit code replaces the key flags in the low word; only X buttons keep their number in the
  // high word.
  WPARAM NW = Base == WM_XBUTTONDOWN ? (WP & 0xFFFF0000) | WPARAM(Hit) : WPARAM(Hit);
  PostInput(W->Hwnd(), NC, NW, PointToLParam(S.Cursor.x, S.Cursor.y), I);
}

void InputWheel(int Delta, bool Horizontal) {
  // The wheel follows the keyboard target; the window under the pointer is only the fallback.
  TWindow* W = KeyTarget();
  LRESULT Hit = HTCLIENT;
  if (!W) W = HitTestPoint(In().Cursor, &Hit);
  if (!W) return;
  TInputInfo I;
  I.Hit = Hit;
  I.ToFocus = true;
  // The delta travels as a signed 16-bit value: -120 becomes 0xFF88. The point is in screen
  // coordinates.
  PostInput(W->Hwnd(), Horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, MAKEWPARAM(WORD(KeyFlags()), WORD(int16_t(Delta))),
            PointToLParam(In().Cursor.x, In().Cursor.y), I);
}

void InputKey(int VirtualKey, bool Down, bool Extended, uint32_t Char) {
  TInputState& S = In();
  int Vk = Specific(VirtualKey, Extended);
  int G = Generic(Vk);
  bool Right = Vk == VK_RSHIFT || Vk == VK_RCONTROL || Vk == VK_RMENU;
  // Must be read before ApplyKey changes it, as it tells a repeat from a first press. The code
  // indexes the array directly, so it must lie within 0 to 255.
  bool WasDown = S.Async[Vk] & 0x80;
  ApplyKey(S.Async, Vk, Down);
  bool Alt = S.Async[VK_MENU] & 0x80, Ctrl = S.Async[VK_CONTROL] & 0x80;
  // Ctrl together with Alt makes ordinary key messages. Alt itself is tested by code, because on
  // its release the Alt state is already up.
  bool Sys = G == VK_MENU || G == VK_F10 || (Alt && !Ctrl);
  UINT Message = Down ? (Sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (Sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM LP = 1 | ((Extended || Right) ? KF_EXTENDED_BIT : 0) | (Alt ? KF_ALTDOWN_BIT : 0) | (WasDown ? KF_REPEAT_BIT : 0) |
              (Down ? 0 : KF_UP_BIT);
  TWindow* W = KeyTarget();
  if (!W) return;
  TInputInfo I;
  I.ToFocus = true;
  I.KeyVk = Vk;
  I.KeyDown = Down;
  // A character given by the caller wins over the plain layout; releases carry none.
  I.Char = Down ? (Char ? Char : PlainChar(G, S.Async)) : 0;
  PostInput(W->Hwnd(), Message, WPARAM(G), LP, I);
}

// Drops the state silently: no WM_KILLFOCUS or WM_CAPTURECHANGED is sent. The active window and
// the cursor position stay, and only the calling thread's queue keys are cleared.
void InputReset() {
  TInputState& S = In();
  std::fill(std::begin(S.Async), std::end(S.Async), BYTE(0));
  std::fill(std::begin(ThisQueue().Keys), std::end(ThisQueue().Keys), BYTE(0));
  S.Capture = S.Focus = S.ClickWindow = S.LeaveWindow = S.HoverWindow = nullptr;
  S.Clip.reset();
  Backend().Grab(nullptr);
}

// Runs hooks, then activation, then the cursor message, and answers false when the mouse message
// should go no further. The window is looked up again between steps, because hooks and handlers
// may destroy it.
bool PrepareMouseMessage(MSG& M, const TInputInfo& Info) {
  MOUSEHOOKSTRUCT H{M.pt, M.hwnd, UINT(Info.Hit), ULONG_PTR(Info.Extra)};
  if (RunHooks(WH_MOUSE, HC_ACTION, M.message, reinterpret_cast<LPARAM>(&H))) return false;
  TWindow* W = WindowOf(M.hwnd);
  if (!W) return false;
  bool Captured = In().Capture != nullptr;
  // A press under capture belongs to the capturing window and activates nothing.
  if (IsButtonDown(M.message) && !Captured) {
    TWindow* Top = RootOf(W);
    if (Top->Hwnd() != In().Active) {
      LRESULT R = SendMessage(M.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Top->Hwnd()),
                              MAKELPARAM(WORD(int16_t(Info.Hit)), WORD(M.message)));
      if ((R == MA_ACTIVATE || R == MA_ACTIVATEANDEAT) && WindowOf(Top->Hwnd())) {
        In().ClickActivating = true;
        SetActiveWindow(Top->Hwnd());
        In().ClickActivating = false;
      }
      // The two EAT answers consume the press, whether or not the window was activated.
      if (R == MA_ACTIVATEANDEAT || R == MA_NOACTIVATEANDEAT) return false;
    }
  }
  bool Wheel = M.message == WM_MOUSEWHEEL || M.message == WM_MOUSEHWHEEL;
  if (!Captured && !Wheel && WindowOf(M.hwnd))
    SendMessage(M.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(M.hwnd), MAKELPARAM(WORD(int16_t(Info.Hit)), WORD(M.message)));
  return WindowOf(M.hwnd) != nullptr;
}

// UINT64_MAX stands for no pending hover.
uint64_t HoverDeadline() { return In().HoverWindow ? In().HoverDue : UINT64_MAX; }

void PostDueHover(DWORD ThreadId) {
  TInputState& S = In();
  TWindow* W = WindowOf(S.HoverWindow);
  if (!W || W->ThreadId != ThreadId || SystemClock::NowMillis() < S.HoverDue) return;
  // Cleared first, as each request gives a single WM_MOUSEHOVER.
  S.HoverWindow = nullptr;
  PostMessage(W->Hwnd(), WM_MOUSEHOVER, KeyFlags(), ClientPoint(W));
}

// The three differ in what survives: destroying also drops tracking and click history, hiding
// keeps those, and disabling keeps the activation as well.
void ForgetInputOf(TWindow* W) { LetGo(W, true, false); }
void LostVisibility(TWindow* W) { LetGo(W, false, false); }
void LostEnabled(TWindow* W) { LetGo(W, false, true); }

HWND SetCapture(HWND Window) {
  TInputState& S = In();
  TWindow* W = WindowOf(Window);
  if (!W) return nullptr;
  HWND Old = S.Capture;
  // Set before the old window is told, so that its handler already sees the new capture. Capturing
  // the same window again sends nothing.
  S.Capture = Window;
  Backend().Grab(RootOf(W));
  if (Old && Old != Window) SendMessage(Old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Window));
  return Old;
}

BOOL ReleaseCapture() {
  TInputState& S = In();
  HWND Old = S.Capture;
  if (!Old) return TRUE;
  // Cleared before the message, so that a handler calling ReleaseCapture again returns at once.
  S.Capture = nullptr;
  Backend().Grab(nullptr);
  SendMessage(Old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return WindowOf(In().Capture) ? In().Capture : nullptr; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* T) {
  if (!T || T->cbSize < sizeof(TRACKMOUSEEVENT)) return FALSE;
  TInputState& S = In();
  if (T->dwFlags & TME_QUERY) {
    T->dwFlags = (S.LeaveWindow ? TME_LEAVE : 0) | (S.HoverWindow ? TME_HOVER : 0) | (S.LeaveNonClient ? TME_NONCLIENT : 0);
    T->hwndTrack = S.LeaveWindow ? S.LeaveWindow : S.HoverWindow;
    T->dwHoverTime = S.HoverTime;
    return TRUE;
  }
  if (!WindowOf(T->hwndTrack)) return FALSE;
  if (T->dwFlags & TME_CANCEL) {
    if ((T->dwFlags & TME_LEAVE) && S.LeaveWindow == T->hwndTrack) S.LeaveWindow = nullptr;
    if ((T->dwFlags & TME_HOVER) && S.HoverWindow == T->hwndTrack) S.HoverWindow = nullptr;
    return TRUE;
  }
  bool NonClient = T->dwFlags & TME_NONCLIENT;
  if (T->dwFlags & TME_LEAVE) {
    LRESULT Hit;
    TWindow* Under = PointerTarget(&Hit);
    if (Under && Under->Hwnd() == T->hwndTrack && (Hit != HTCLIENT) == NonClient) {
      S.LeaveWindow = T->hwndTrack;
      S.LeaveNonClient = NonClient;
    } else {
      // The pointer is already elsewhere, so no later move would count as leaving; the message is
      // posted right away.
      PostMessage(T->hwndTrack, NonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    }
  }
  if (T->dwFlags & TME_HOVER) {
    S.HoverWindow = T->hwndTrack;
    S.HoverTime = T->dwHoverTime == HOVER_DEFAULT ? 400 : T->dwHoverTime;
    S.HoverPoint = S.Cursor;
    S.HoverDue = SystemClock::NowMillis() + S.HoverTime;
    // The owning thread may be waiting without a deadline or with a later one.
    WindowOf(T->hwndTrack)->Queue->Wake();
  }
  return TRUE;
}

SHORT GetKeyState(int VirtualKey) {
  // A held and toggled key, 0x81, answers 0x8001, which is negative as a SHORT.
  BYTE K = ThisQueue().Keys[VirtualKey & 0xFF];
  return SHORT((K & 0x80 ? 0x8000 : 0) | (K & 1));
}

SHORT GetAsyncKeyState(int VirtualKey) {
  return SHORT(In().Async[VirtualKey & 0xFF] & 0x80 ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* State) {
  if (!State) return FALSE;
  std::copy(std::begin(ThisQueue().Keys), std::end(ThisQueue().Keys), State);
  return TRUE;
}

HWND SetFocus(HWND Window) {
  TInputState& S = In();
  HWND Old = WindowOf(S.Focus) ? S.Focus : nullptr;
  if (!Window) {
    S.Focus = nullptr;
    if (Old) SendMessage(Old, WM_KILLFOCUS, 0, 0);
    return Old;
  }
  TWindow* W = WindowOf(Window);
  // Only an enabled window of the calling thread can take the focus; otherwise nothing changes.
  if (!W || !IsEnabled(W) || W->ThreadId != GetCurrentThreadId()) return nullptr;
  TWindow* Top = RootOf(W);
  if (Top->Hwnd() != S.Active) {
    SetActiveWindow(Top->Hwnd());
    // Activation sends messages whose handlers may move the focus, so the old one is read again.
    Old = WindowOf(S.Focus) ? S.Focus : nullptr;
  }
  if (!WindowOf(Window) || Old == Window) return Old;
  S.Focus = Window;
  if (Old) SendMessage(Old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Window), 0);
  // The WM_KILLFOCUS handler may have destroyed the window or moved the focus on; then no
  // WM_SETFOCUS follows.
  if (WindowOf(Window) && S.Focus == Window) SendMessage(Window, WM_SETFOCUS, reinterpret_cast<WPARAM>(Old), 0);
  return Old;
}

HWND GetFocus() { return WindowOf(In().Focus) ? In().Focus : nullptr; }

HWND SetActiveWindow(HWND Window) {
  TInputState& S = In();
  TWindow* W = WindowOf(Window);
  if (Window && !W) return nullptr;
  if (W) W = RootOf(W);
  HWND New = W ? W->Hwnd() : nullptr;
  HWND Old = WindowOf(S.Active) ? S.Active : nullptr;
  if (New == Old) return Old;
  // The old window is told while it still counts as the active one.
  if (TWindow* O = WindowOf(Old)) SendActivate(O, false, New, false);
  S.Active = New;
  // WM_ACTIVATEAPP is sent only when going from no active window to one, or back, not between two
  // windows.
  if (!Old && New) SendActivateApp(GetCurrentThreadId(), true);
  if (Old && !New) SendActivateApp(GetCurrentThreadId(), false);
  // Looked up again, since the messages above may have destroyed the new window.
  if ((W = WindowOf(New))) {
    if (!TopLevelWindows().empty() && TopLevelWindows().front() != W)
      SetWindowPos(New, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Backend().Activated(*W);
    SendActivate(W, true, Old, S.ClickActivating);
  } else if (S.Focus) {
    // With no active window left, none may keep the focus.
    HWND F = S.Focus;
    S.Focus = nullptr;
    SendMessage(F, WM_KILLFOCUS, 0, 0);
  }
  return Old;
}

HWND GetActiveWindow() { return WindowOf(In().Active) ? In().Active : nullptr; }
// SetActiveWindow answers the previous window, which is null on a first activation, so the result
// is checked as well.
BOOL SetForegroundWindow(HWND Window) { return SetActiveWindow(Window) || GetActiveWindow() == Window; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL GetCursorPos(POINT* Point) {
  if (!Point) return FALSE;
  // The backend's own pointer position comes first; the stored one serves when it has none.
  if (!Backend().QueryPointer(*Point)) *Point = In().Cursor;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  TInputState& S = In();
  if (S.Clip) {
    X = std::clamp<int>(X, S.Clip->left, S.Clip->right - 1);
    Y = std::clamp<int>(Y, S.Clip->top, S.Clip->bottom - 1);
  }
  // After a successful warp only the position is stored here; otherwise the move is injected,
  // which also queues the mouse message.
  if (Backend().WarpPointer(X, Y)) {
    S.Cursor = {X, Y};
    return TRUE;
  }
  InputMouseMove(X, Y, 0);
  return TRUE;
}

BOOL GetPhysicalCursorPos(POINT* Point) { return GetCursorPos(Point); }
BOOL SetPhysicalCursorPos(int X, int Y) { return SetCursorPos(X, Y); }

// Logical and physical coordinates are the same: the process sees the display unscaled.
BOOL LogicalToPhysicalPoint(HWND Window, POINT* Point) { return WindowOf(Window) && Point; }
BOOL PhysicalToLogicalPoint(HWND Window, POINT* Point) { return WindowOf(Window) && Point; }

BOOL ClipCursor(const RECT* Rect) {
  TInputState& S = In();
  if (!Rect || RectEmpty(*Rect)) {
    S.Clip.reset();
    return TRUE;
  }
  // Stored before the cursor is moved, because SetCursorPos clamps to it: with a clip from 100 to
  // 200, a cursor at x = 960 goes to 199.
  S.Clip = *Rect;
  if (!PtInside(*Rect, S.Cursor)) SetCursorPos(S.Cursor.x, S.Cursor.y);
  return TRUE;
}

BOOL GetClipCursor(RECT* Rect) {
  if (!Rect) return FALSE;
  if (In().Clip) *Rect = *In().Clip;
  else *Rect = VirtualScreen();
  return TRUE;
}

UINT GetDoubleClickTime() { return DoubleClickTime; }

HCURSOR SetCursor(HCURSOR Cursor) {
  TInputState& S = In();
  HCURSOR Old = S.Current;
  if (Cursor != Old) {
    S.Current = Cursor;
    Backend().SetCursorShape(Cursor);
  }
  return Old;
}

HCURSOR GetCursor() { return In().Current; }

int ShowCursor(BOOL Show) {
  TInputState& S = In();
  bool Was = S.ShowCount >= 0;
  S.ShowCount += Show ? 1 : -1;
  // The backend hears only of crossings between -1 and 0. After two hides the count is -2, so the
  // first show still leaves the cursor hidden.
  if (Was != (S.ShowCount >= 0)) Backend().SetCursorVisible(S.ShowCount >= 0);
  return S.ShowCount;
}
