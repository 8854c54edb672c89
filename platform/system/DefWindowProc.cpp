// The default handling of window messages.
#include <algorithm>
#include <cstring>

#include "platform/system/Backend.h"
#include "platform/system/Window.h"
#include "platform/system/WinGdi.h"

namespace {

// Tests the client area first because the whole window contains it. What remains of the window is
// plain border, so resize codes must come from a window's own handler.
LRESULT HitTest(TWindow* W, LPARAM LParam) {
  POINT P{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
  POINT C = ClientScreenOrigin(W), O = WindowScreenOrigin(W);
  if (PtInside(RectOffset(ClientArea(W), C.x, C.y), P)) return HTCLIENT;
  RECT Whole{O.x, O.y, O.x + W->Rect.right - W->Rect.left, O.y + W->Rect.bottom - W->Rect.top};
  return PtInside(Whole, P) ? HTBORDER : HTNOWHERE;
}

const char* CursorForHit(LRESULT Hit) {
  switch (Hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
  }
  return IDC_ARROW;
}

LRESULT SetCursorDefault(TWindow* W, WPARAM WParam, LPARAM LParam) {
  // The parent is asked first, and its default handling asks its own parent, so the outermost
  // window gets the first say. A nonzero answer ends the search.
  if (W->Parent && SendMessage(W->Parent->Hwnd(), WM_SETCURSOR, WParam, LParam)) return TRUE;
  // Sign extension is needed for negative codes: HTERROR arrives as 0xFFFE and must compare as -2.
  LRESULT Hit = LRESULT(int16_t(LOWORD(uintptr_t(LParam))));
  if (Hit == HTCLIENT) {
    if (!W->Class->Class.hCursor) return FALSE;
    SetCursor(W->Class->Class.hCursor);
    return TRUE;
  }
  if (Hit == HTERROR) return FALSE;
  SetCursor(LoadCursor(nullptr, CursorForHit(Hit)));
  return TRUE;
}

LRESULT Erase(TWindow* W, HDC DC) {
  HBRUSH Brush = W->Class->Class.hbrBackground;
  // Answering 0 tells the sender that the background was not erased.
  if (!Brush) return 0;
  RECT R = ClientArea(W);
  FillRect(DC, &R, Brush);
  return 1;
}

// The context-menu request that a right-button release or the menu key makes.
LRESULT ContextMenu(HWND Window, LPARAM ScreenPoint) {
  // Goes to the window itself first; if it leaves the message to the default, that passes it up
  // the parents.
  SendMessage(Window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Window), ScreenPoint);
  return 0;
}

LPARAM ScreenOf(HWND Window, LPARAM Client) {
  POINT P{GET_X_LPARAM(Client), GET_Y_LPARAM(Client)};
  ClientToScreen(Window, &P);
  return PointToLParam(P.x, P.y);
}

LRESULT ToParent(TWindow* W, UINT Message, WPARAM WParam, LPARAM LParam) {
  return W->Parent ? SendMessage(W->Parent->Hwnd(), Message, WParam, LParam) : 0;
}

} // namespace

LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  TWindow* W = WindowOf(Window);
  if (!W) return 0;
  switch (Message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return 0;
    case WM_NCHITTEST: return HitTest(W, LParam);
    case WM_NCACTIVATE: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT P;
      // The empty pair marks the window as painted; by the Win32 rule, WM_PAINT would otherwise
      // keep coming.
      BeginPaint(Window, &P);
      EndPaint(Window, &P);
      return 0;
    }
    case WM_ERASEBKGND: return Erase(W, reinterpret_cast<HDC>(WParam));
    case WM_SETCURSOR: return SetCursorDefault(W, WParam, LParam);
    case WM_MOUSEACTIVATE: {
      LRESULT R = ToParent(W, Message, WParam, LParam);
      if (R) return R;
      // The style is read from the root, since activation concerns the top-level window.
      return (RootOf(W)->ExStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    }
    // This message carries client coordinates and must be converted; the non-client one below is
    // already in screen coordinates.
    case WM_RBUTTONUP: return ContextMenu(Window, ScreenOf(Window, LParam));
    case WM_NCRBUTTONUP: return ContextMenu(Window, LParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The menu key and Shift+F10 ask for the context menu at no particular point.
      if (WParam == WPARAM(VK_APPS) || (WParam == WPARAM(VK_F10) && (GetKeyState(VK_SHIFT) & 0x8000))) return ContextMenu(Window, -1);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 reaches the root even when a child has the focus.
      if (WParam == WPARAM(VK_F4) && (LParam & KF_ALTDOWN_BIT)) SendMessage(RootOf(W)->Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU: return ToParent(W, Message, WParam, LParam);
    case WM_ACTIVATE:
      if (LOWORD(WParam) != WA_INACTIVE) {
        HWND F = GetFocus();
        // Focus already on this window or inside it is kept, so activation does not take it from a
        // child control.
        if (!F || (F != Window && !IsChild(Window, F))) SetFocus(Window);
      }
      return 0;
    case WM_SETTEXT:
      W->Text = LParam ? reinterpret_cast<const char*>(LParam) : "";
      if (W->IsTopLevel()) Backend().Titled(*W);
      return TRUE;
    case WM_GETTEXT: {
      if (!WParam || !LParam) return 0;
      // WParam counts the terminator too: "Layout" into a buffer of 4 gives "Lay" and answers 3.
      size_t N = std::min(W->Text.size(), size_t(WParam) - 1);
      std::memcpy(reinterpret_cast<char*>(LParam), W->Text.data(), N);
      reinterpret_cast<char*>(LParam)[N] = 0;
      return LRESULT(N);
    }
    case WM_GETTEXTLENGTH: return LRESULT(W->Text.size());
    // A window that handles this message without passing it on does not get the move and size
    // messages from here.
    case WM_WINDOWPOSCHANGED: SendMoveAndSize(W, *reinterpret_cast<const WINDOWPOS*>(LParam)); return 0;
    case WM_CLOSE: DestroyWindow(Window); return 0;
    case WM_CANCELMODE:
      if (GetCapture() == Window) ReleaseCapture();
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: 0xF063 still means SC_CLOSE (0xF060).
      switch (WParam & 0xFFF0) {
        // Closing goes through WM_CLOSE, so a window can refuse by handling it; only the default
        // destroys.
        case SC_CLOSE: SendMessage(Window, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(Window, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(Window, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(Window, SW_RESTORE); return 0;
      }
      return 0;
    case WM_TOUCH: CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(LParam)); return 0;
    case WM_GESTURE:
      // The handle is closed only at the top of the parent chain; closing it at each level would
      // release it more than once.
      if (W->Parent) return ToParent(W, Message, WParam, LParam);
      CloseGestureInfoHandle(reinterpret_cast<HGESTUREINFO>(LParam));
      return 0;
    case WM_TOUCHHITTESTING: return TOUCH_HIT_TESTING_DEFAULT;
  }
  return 0;
}
