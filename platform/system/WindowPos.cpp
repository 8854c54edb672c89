// Position, size, z-order, showing, enabling, placement and coordinates of windows.
#include <algorithm>
#include <cstring>

#include "platform/system/Backend.h"
#include "platform/system/Displays.h"
#include "platform/system/Input.h"
#include "platform/system/Paint.h"
#include "platform/system/Window.h"

namespace {

int Width(const RECT& R) { return R.right - R.left; }
int Height(const RECT& R) { return R.bottom - R.top; }

std::vector<TWindow*>& SiblingsOf(TWindow* W) { return W->Parent ? W->Parent->Children : TopLevelWindows(); }

// Moves W within its siblings: after InsertAfter (or to the top, bottom, topmost group).
void Restack(TWindow* W, HWND InsertAfter) {
  // W leaves the list before any position is looked up, so it can't appear twice and the iterators
  // below refer to the list without it.
  auto& S = SiblingsOf(W);
  S.erase(std::remove(S.begin(), S.end(), W), S.end());
  if (!W->Parent) {
    // The topmost bit is settled before the group start is computed: HWND_TOPMOST lets W go to the
    // very front, HWND_NOTOPMOST sends it behind the last topmost window. Child windows have no
    // topmost group.
    if (InsertAfter == HWND_TOPMOST) W->ExStyle |= WS_EX_TOPMOST;
    if (InsertAfter == HWND_NOTOPMOST) W->ExStyle &= ~WS_EX_TOPMOST;
  }
  // The earliest place W may take. With topmost A and B above normal C, a normal W sent to
  // HWND_TOP goes to index 2, between B and C, while a topmost W goes to index 0.
  auto GroupStart = S.begin();
  if (!W->Parent && !(W->ExStyle & WS_EX_TOPMOST))
    while (GroupStart != S.end() && ((*GroupStart)->ExStyle & WS_EX_TOPMOST)) ++GroupStart;
  if (InsertAfter == HWND_BOTTOM) {
    S.push_back(W);
    return;
  }
  // The special HWND values name no window, and a window from another sibling list isn't found
  // here. Both cases end at the group start.
  TWindow* After = WindowOf(InsertAfter);
  auto It = After ? std::find(S.begin(), S.end(), After) : S.end();
  // The maximum keeps a normal window below the topmost group: asked to go after A in the list A,
  // B (topmost), C, W gets index 2 and not 1.
  if (It != S.end()) S.insert(std::max(It + 1, GroupStart), W);
  else S.insert(GroupStart, W);
}

// Pixels of the root that stay valid when a window moves: the old visible part, moved.
void CopyBits(TWindow* Root, const TRegion& Area, int DX, int DY) {
  // Area is where the pixels end up, not where they come from: Repaint has already shifted it by
  // DX, DY.
  if (!Root->Surface || Area.IsEmpty() || (DX == 0 && DY == 0)) return;
  MoveSurfacePixels(*Root->Surface, Area, DX, DY);
}

// WM_SIZE reports this, so ShowState has to be up to date before a window is placed in its new
// state, as SetState does.
WPARAM SizeKind(const TWindow* W) {
  if (W->ShowState == SW_SHOWMAXIMIZED) return SIZE_MAXIMIZED;
  if (W->ShowState == SW_SHOWMINIMIZED) return SIZE_MINIMIZED;
  return SIZE_RESTORED;
}

bool WantsActivation(const TWindow* W, UINT Flags) {
  // A window embedded in another program's window is a child there: showing it does not
  // take the activation (a click into it does).
  return !(Flags & SWP_NOACTIVATE) && W->IsTopLevel() && !W->ForeignParent && !(W->ExStyle & WS_EX_NOACTIVATE) &&
         IsShowing(W);
}

// State of a window before a change. It has to be filled in while the rectangle, shape and tree
// are still the old ones, because the region and origin are computed from them. OldRect is in
// parent coordinates, the other two in those of the root's surface.
struct TChange {
  RECT OldRect;
  TRegion OldVisible;
  POINT OldOrigin;
};

// After a change of W: the moved part is copied, everything newly shown or uncovered
// (within W's root) needs paint.
void Repaint(TWindow* W, const TChange& C, UINT Flags) {
  TWindow* Root = RootOf(W);
  if (Flags & SWP_NOREDRAW) return;
  TRegion New = VisibleRegion(W, true);
  if (Root == W) {
    // A top-level surface moves with its window; only a size change uncovers pixels.
    if (Width(C.OldRect) != Width(W->Rect) || Height(C.OldRect) != Height(W->Rect) || (Flags & SWP_SHOWWINDOW)) {
      // When a window grows from 100x80 to 120x80, subtracting the old size leaves the strip from
      // x 100 to 120. Shrinking leaves nothing to paint.
      TRegion Fresh = New;
      // Either class style asks for a full repaint, whichever dimension changed; showing the
      // window does so too.
      bool Redraw = (W->Class->Class.style & (CS_HREDRAW | CS_VREDRAW)) || (Flags & SWP_SHOWWINDOW);
      if (!Redraw) Fresh.Subtract(RECT{0, 0, Width(C.OldRect), Height(C.OldRect)});
      ExposeSurfaceArea(Root, Fresh);
    }
    return;
  }
  POINT NewOrigin = WindowSurfaceOrigin(W);
  // A child has no surface of its own, so its pixels have to be moved within the root's by the
  // change of its origin.
  int DX = NewOrigin.x - C.OldOrigin.x, DY = NewOrigin.y - C.OldOrigin.y;
  TRegion Kept;
  bool SameSize = Width(C.OldRect) == Width(W->Rect) && Height(C.OldRect) == Height(W->Rect);
  bool ClassRedraw = !SameSize && (W->Class->Class.style & (CS_HREDRAW | CS_VREDRAW));
  if (!(Flags & SWP_NOCOPYBITS) && !ClassRedraw) {
    // Take a 50x20 child moving from x 10 to x 15 in a parent that shows up to x 62. The old part
    // 10..60 becomes 15..65 and is cut to 15..62, which is copied and needs no paint.
    Kept = C.OldVisible;
    Kept.Offset(DX, DY);
    Kept.Intersect(New);
    // Old content can fill no more than the size common to both rectangles: going from 50x20 to
    // 40x30 keeps at most 40x20.
    Kept.Intersect(RectOffset(RECT{0, 0, std::min(Width(C.OldRect), Width(W->Rect)), std::min(Height(C.OldRect), Height(W->Rect))}, NewOrigin.x, NewOrigin.y));
    CopyBits(Root, Kept, DX, DY);
  }
  // The union holds both what the window left and what it now covers. In the example above, 10..62
  // less the kept 15..62 leaves 10..15 to be painted by whatever lies there.
  TRegion Exposed = TRegion::Combine(C.OldVisible, New, TRegion::opOr);
  Exposed.Subtract(Kept);
  ExposeSurfaceArea(Root, Exposed);
}

void ApplyShow(TWindow* W, UINT Flags) {
  if (Flags & SWP_SHOWWINDOW) W->Style |= WS_VISIBLE;
  if (Flags & SWP_HIDEWINDOW) W->Style &= ~WS_VISIBLE;
}

} // namespace

// Climbs the tree together with ClientScreenOrigin, since a child's rectangle is relative to its
// parent's client area. A child at (10, 20) in a client area at screen (100, 130) is at (110,
// 150).
POINT WindowScreenOrigin(const TWindow* W) {
  POINT P{W->Rect.left, W->Rect.top};
  if (W->Parent) {
    POINT Q = ClientScreenOrigin(W->Parent);
    P.x += Q.x, P.y += Q.y;
  } else if (W->ForeignParent) {
    POINT Q{};
    Backend().ForeignOrigin(W->ForeignParent, Q);
    P.x += Q.x, P.y += Q.y;
  }
  return P;
}

POINT ClientScreenOrigin(const TWindow* W) {
  POINT P = WindowScreenOrigin(W);
  return {P.x + W->Client.left, P.y + W->Client.top};
}

// The same climb as for the screen, but it ends at (0, 0) for the root, because a surface begins
// at the outer corner of its window, frame included.
POINT WindowSurfaceOrigin(const TWindow* W) {
  if (!W->Parent) return {0, 0};
  POINT P = ClientSurfaceOrigin(W->Parent);
  return {P.x + W->Rect.left, P.y + W->Rect.top};
}

POINT ClientSurfaceOrigin(const TWindow* W) {
  POINT P = WindowSurfaceOrigin(W);
  return {P.x + W->Client.left, P.y + W->Client.top};
}

RECT ClientArea(const TWindow* W) { return {0, 0, Width(W->Client), Height(W->Client)}; }

void ResizeSurface(TWindow* Root) {
  if (!Root->Surface) return;
  TSurface& S = *Root->Surface;
  int NW = std::max(0, Width(Root->Rect)), NH = std::max(0, Height(Root->Rect));
  if (NW == S.Width && NH == S.Height) return;
  // A new width changes where each row starts, so rows are copied one by one into a zeroed buffer.
  // From 4x2 to 6x3, four pixels of rows 0 and 1 survive. Pointers into the old pixels are stale
  // afterwards.
  std::vector<uint32_t> P(size_t(NW) * size_t(NH), 0);
  for (int Y = 0; Y < std::min(NH, S.Height); ++Y)
    std::memcpy(P.data() + size_t(Y) * NW, S.Pixels.data() + size_t(Y) * S.Width, size_t(std::min(NW, S.Width)) * 4);
  S.Pixels.swap(P);
  S.Width = NW;
  S.Height = NH;
  // Without the cut, an area waiting to be presented could reach beyond the smaller buffer.
  S.Dirty.Intersect(RECT{0, 0, NW, NH});
}

void RecalcClient(TWindow* W) {
  NCCALCSIZE_PARAMS P;
  // The rectangles travel in parent coordinates. The first holds the window on the way in and the
  // client area on the way out.
  P.rgrc[0] = W->Rect;
  P.rgrc[1] = W->Rect;
  P.rgrc[2] = RectOffset(W->Client, W->Rect.left, W->Rect.top);
  CallProc(W, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&P));
  // The window procedure may have destroyed the window while answering; the answer is then
  // dropped.
  if (!WindowOf(W->Hwnd())) return;
  // Back to window coordinates: for a window at (100, 50), the answer (104, 74)-(396, 246) is
  // stored as (4, 24)-(296, 196).
  RECT C = RectOffset(P.rgrc[0], -W->Rect.left, -W->Rect.top);
  // A frame larger than the window would give an inverted rectangle; the client area becomes empty
  // instead.
  C.right = std::max(C.right, C.left);
  C.bottom = std::max(C.bottom, C.top);
  W->Client = C;
}

void HideForDestroy(TWindow* W) {
  TWindow* Root = RootOf(W);
  if (Root == W) {
    Backend().Shown(*W, false);
    return;
  }
  // The region has to be taken while the window still counts as visible. Clearing the style before
  // the exposure lets the paint go to the windows below instead of to W.
  TRegion Old = VisibleRegion(W, true);
  W->Style &= ~WS_VISIBLE;
  ExposeSurfaceArea(Root, Old);
}

BOOL SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  WINDOWPOS Pos{Window, InsertAfter, X, Y, CX, CY, Flags};
  // The omitted values are filled in, so a WM_WINDOWPOSCHANGING handler sees the real rectangle
  // even when the caller passed zeros.
  if (Flags & SWP_NOMOVE) Pos.x = W->Rect.left, Pos.y = W->Rect.top;
  if (Flags & SWP_NOSIZE) Pos.cx = Width(W->Rect), Pos.cy = Height(W->Rect);
  // The handler may rewrite the position and the flags, so everything after this call reads Pos
  // and no longer the arguments.
  if (!(Flags & SWP_NOSENDCHANGING)) {
    CallProc(W, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&Pos));
    if (!WindowOf(Window)) return FALSE;
  }
  // Taken after the handler has run, as that may itself have moved or restacked windows.
  TChange C{W->Rect, VisibleRegion(W, true), WindowSurfaceOrigin(W)};
  RECT New = {Pos.x, Pos.y, Pos.x + std::max(0, Pos.cx), Pos.y + std::max(0, Pos.cy)};
  // Applied again because the handler can set these flags or alter coordinates that were to stay:
  // the new rectangle slides back to the old corner, or gets the old size.
  if (Pos.flags & SWP_NOMOVE) New = RectOffset(New, W->Rect.left - New.left, W->Rect.top - New.top);
  if (Pos.flags & SWP_NOSIZE) New.right = New.left + Width(W->Rect), New.bottom = New.top + Height(W->Rect);
  bool Moved = New.left != W->Rect.left || New.top != W->Rect.top;
  bool Sized = Width(New) != Width(W->Rect) || Height(New) != Height(W->Rect);
  W->Rect = New;
  // The client area is stored relative to the window, so a plain move leaves it valid.
  if (Sized || (Pos.flags & SWP_FRAMECHANGED)) RecalcClient(W);
  if (!WindowOf(Window)) return FALSE;
  // Z-order and visibility have to be settled before Repaint, which works out the new visible
  // region from them.
  if (!(Pos.flags & SWP_NOZORDER)) Restack(W, Pos.hwndInsertAfter);
  bool WasShowing = IsShowing(W);
  ApplyShow(W, Pos.flags);
  if (W->IsTopLevel()) {
    // The surface gets its new size before the backend hears of the change and before new areas
    // are marked for paint.
    ResizeSurface(W);
    if (Moved || Sized) Backend().Moved(*W);
    if (!(Pos.flags & SWP_NOZORDER)) Backend().Raised(*W);
    if (WasShowing != IsShowing(W)) Backend().Shown(*W, IsShowing(W));
  }
  if (!W->MessageOnly) Repaint(W, C, Pos.flags | (!WasShowing && IsShowing(W) ? SWP_SHOWWINDOW : 0));
  if (WasShowing && !IsShowing(W)) LostVisibility(W);
  if (WantsActivation(W, Pos.flags)) SetActiveWindow(Window);
  // The message reports what happened, not what was asked. With the two flags added for unchanged
  // parts, SendMoveAndSize sends WM_SIZE alone when a window got a new width at its old place.
  WINDOWPOS Done = Pos;
  Done.x = W->Rect.left, Done.y = W->Rect.top, Done.cx = Width(W->Rect), Done.cy = Height(W->Rect);
  if (!Moved) Done.flags |= SWP_NOMOVE;
  if (!Sized) Done.flags |= SWP_NOSIZE;
  CallProc(W, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&Done));
  return TRUE;
}

// The default handling of WM_WINDOWPOSCHANGED.
void SendMoveAndSize(TWindow* W, const WINDOWPOS& Pos) {
  // WM_MOVE carries the corner of the client area, not of the window, in parent coordinates.
  if (!(Pos.flags & SWP_NOMOVE))
    CallProc(W, WM_MOVE, 0, PointToLParam(W->Rect.left + W->Client.left, W->Rect.top + W->Client.top));
  // The WM_MOVE handler may have destroyed the window. Width and height are packed into 16 bits
  // each.
  if (!(Pos.flags & SWP_NOSIZE) && WindowOf(W->Hwnd()))
    CallProc(W, WM_SIZE, SizeKind(W), MAKELPARAM(WORD(Width(W->Client)), WORD(Height(W->Client))));
}

BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint) {
  // In here Width, Height and Repaint are the parameters, which hide the helpers of the same
  // names.
  return SetWindowPos(Window, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND Window) {
  // As SWP_NOACTIVATE is absent, a showing top-level window is activated as well.
  return SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {

// A batch of position changes, filled by DeferWindowPos and carried out by EndDeferWindowPos.
struct TDefer : THandleObject {
  std::vector<WINDOWPOS> Items;
};

THandleTable<TDefer>& Defers() {
  static THandleTable<TDefer> T{THandleKind::DeferPos};
  return T;
}

RECT WorkAreaAt(POINT P) {
  TDisplays D = CurrentDisplays();
  // Right and bottom edges are exclusive, so with monitors 0..1920 and 1920..3840 the point x =
  // 1920 belongs to the second alone. A point on no monitor gets the first one's work area, so the
  // list must not be empty.
  for (auto& M : D.Monitors)
    if (P.x >= M.Bounds.left && P.x < M.Bounds.right && P.y >= M.Bounds.top && P.y < M.Bounds.bottom) return M.WorkArea;
  return D.Monitors.front().WorkArea;
}

RECT MaximizedRect(TWindow* W) {
  if (W->Parent) return ClientArea(W->Parent);
  // The centre picks the monitor: a window from x 1800 to 2200 has its centre at 2000 and fills
  // the second of two 1920-pixel screens.
  POINT Centre{(W->Rect.left + W->Rect.right) / 2, (W->Rect.top + W->Rect.bottom) / 2};
  return WorkAreaAt(Centre);
}

void Place(TWindow* W, const RECT& R, UINT Extra) {
  // SWP_FRAMECHANGED has the client area computed again even at an equal size, because the
  // maximize and minimize styles may change the frame.
  SetWindowPos(W->Hwnd(), nullptr, R.left, R.top, Width(R), Height(R), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | Extra);
}

void SetState(TWindow* W, UINT State) {
  // Saved only on leaving the normal state. Going from maximized to minimized therefore keeps the
  // earlier normal rectangle for the later restore.
  if (W->ShowState == SW_SHOWNORMAL && State != SW_SHOWNORMAL) W->NormalRect = W->Rect;
  UINT Old = W->ShowState;
  // State and styles come before Place, whose messages already report them: WM_SIZE takes its kind
  // from ShowState.
  W->ShowState = State;
  W->Style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
  if (State == SW_SHOWMAXIMIZED) W->Style |= WS_MAXIMIZE;
  if (State == SW_SHOWMINIMIZED) W->Style |= WS_MINIMIZE;
  // Minimizing changes no rectangle; the backend is told below, and only when the minimized state
  // is entered or left.
  if (State == SW_SHOWMAXIMIZED) Place(W, MaximizedRect(W), 0);
  else if (State == SW_SHOWNORMAL && Old != SW_SHOWNORMAL) Place(W, W->NormalRect, 0);
  if (W->IsTopLevel() && (Old == SW_SHOWMINIMIZED) != (State == SW_SHOWMINIMIZED)) Backend().Iconified(*W, State == SW_SHOWMINIMIZED);
}

} // namespace

HDWP BeginDeferWindowPos(int) { return reinterpret_cast<HDWP>(Defers().Add(std::make_shared<TDefer>())); }

HDWP DeferWindowPos(HDWP Info, HWND Window, HWND InsertAfter, int X, int Y, int CX, int CY, UINT Flags) {
  auto D = Defers().Get(Info);
  // A null result leaves the batch and its earlier entries in the table.
  if (!D || !WindowOf(Window)) return nullptr;
  D->Items.push_back(WINDOWPOS{Window, InsertAfter, X, Y, CX, CY, Flags});
  return Info;
}

BOOL EndDeferWindowPos(HDWP Info) {
  // The handle is gone before the first window moves, while D keeps the entries alive. They are
  // applied one after another, and an entry whose window has since been destroyed doesn't stop the
  // rest.
  auto D = Defers().Remove(Info);
  if (!D) return FALSE;
  for (auto& P : D->Items) SetWindowPos(P.hwnd, P.hwndInsertAfter, P.x, P.y, P.cx, P.cy, P.flags);
  return TRUE;
}

BOOL ShowWindow(HWND Window, int Command) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  // The result is the window's own style bit before the call, which can be set while a hidden
  // parent keeps the window from showing.
  bool Was = (W->Style & WS_VISIBLE) != 0;
  bool Show = Command != SW_HIDE;
  bool Activate = Command != SW_SHOWNA && Command != SW_SHOWNOACTIVATE && Command != SW_SHOWMINNOACTIVE && Command != SW_HIDE &&
                  Command != SW_MINIMIZE;
  if (Show != Was) {
    CallProc(W, WM_SHOWWINDOW, Show, 0);
    if (!WindowOf(Window)) return FALSE;
    UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (Show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!Activate || !W->IsTopLevel()) Flags |= SWP_NOACTIVATE;
    // An activated top-level window also comes to the top of its group; in the other cases the
    // z-order stays.
    if (Show && Activate && W->IsTopLevel()) Flags &= ~SWP_NOZORDER;
    SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, Flags);
  } else if (Show && Activate && W->IsTopLevel()) {
    SetActiveWindow(Window);
  }
  // The messages sent above can destroy the window, so it is looked up again before its state
  // changes.
  if (!(W = WindowOf(Window))) return Was;
  // Commands not listed, such as SW_SHOW and SW_SHOWNA, leave a minimized or maximized window in
  // that state.
  switch (Command) {
    case SW_SHOWMAXIMIZED: SetState(W, SW_SHOWMAXIMIZED); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: SetState(W, SW_SHOWMINIMIZED); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: SetState(W, SW_SHOWNORMAL); break;
  }
  return Was;
}

BOOL IsWindowVisible(HWND Window) {
  TWindow* W = WindowOf(Window);
  return W && IsShowing(W);
}

BOOL EnableWindow(HWND Window, BOOL Enable) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  bool WasDisabled = (W->Style & WS_DISABLED) != 0;
  // The result tells whether the window was disabled before, not whether the call worked. No
  // message is sent when nothing changes.
  if (WasDisabled == !Enable) return WasDisabled;
  if (Enable) W->Style &= ~WS_DISABLED;
  else W->Style |= WS_DISABLED;
  // Focus and capture are let go before the window hears WM_ENABLE.
  if (!Enable) LostEnabled(W);
  CallProc(W, WM_ENABLE, Enable, 0);
  return WasDisabled;
}

BOOL IsWindowEnabled(HWND Window) { return IsEnabled(WindowOf(Window)); }
BOOL IsIconic(HWND Window) {
  TWindow* W = WindowOf(Window);
  return W && W->ShowState == SW_SHOWMINIMIZED;
}
BOOL IsZoomed(HWND Window) {
  TWindow* W = WindowOf(Window);
  return W && W->ShowState == SW_SHOWMAXIMIZED;
}

BOOL GetWindowPlacement(HWND Window, WINDOWPLACEMENT* P) {
  TWindow* W = WindowOf(Window);
  if (!W || !P) return FALSE;
  P->flags = 0;
  P->showCmd = W->ShowState;
  P->ptMinPosition = W->MinPosition;
  P->ptMaxPosition = W->MaxPosition;
  // NormalRect is written on leaving the normal state and may be outdated while the window is in
  // it, so the current rectangle is reported then.
  P->rcNormalPosition = W->ShowState == SW_SHOWNORMAL ? W->Rect : W->NormalRect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND Window, const WINDOWPLACEMENT* P) {
  TWindow* W = WindowOf(Window);
  if (!W || !P) return FALSE;
  W->MinPosition = P->ptMinPosition;
  W->MaxPosition = P->ptMaxPosition;
  W->NormalRect = P->rcNormalPosition;
  // A minimized or maximized window just remembers the rectangle; SetState uses it on restoring.
  if (W->ShowState == SW_SHOWNORMAL) Place(W, W->NormalRect, 0);
  if (P->showCmd == SW_HIDE) ShowWindow(Window, SW_HIDE);
  else if (P->showCmd != UINT(W->ShowState) || !(W->Style & WS_VISIBLE)) ShowWindow(Window, int(P->showCmd));
  return TRUE;
}

BOOL GetWindowRect(HWND Window, RECT* Rect) {
  TWindow* W = WindowOf(Window);
  if (!W || !Rect) return FALSE;
  POINT O = WindowScreenOrigin(W);
  *Rect = {O.x, O.y, O.x + Width(W->Rect), O.y + Height(W->Rect)};
  return TRUE;
}

BOOL GetClientRect(HWND Window, RECT* Rect) {
  TWindow* W = WindowOf(Window);
  if (!W || !Rect) return FALSE;
  *Rect = ClientArea(W);
  return TRUE;
}

BOOL ClientToScreen(HWND Window, POINT* Point) {
  TWindow* W = WindowOf(Window);
  if (!W || !Point) return FALSE;
  POINT O = ClientScreenOrigin(W);
  Point->x += O.x, Point->y += O.y;
  return TRUE;
}

BOOL ScreenToClient(HWND Window, POINT* Point) {
  TWindow* W = WindowOf(Window);
  if (!W || !Point) return FALSE;
  POINT O = ClientScreenOrigin(W);
  Point->x -= O.x, Point->y -= O.y;
  return TRUE;
}

int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count) {
  // A handle without a window counts as the screen, with its origin at (0, 0). From a client area
  // at (100, 50) to one at (30, 20), each point shifts by (70, 30), and the result packs that
  // shift into two 16-bit halves.
  POINT A{}, B{};
  if (TWindow* F = WindowOf(From)) A = ClientScreenOrigin(F);
  if (TWindow* T = WindowOf(To)) B = ClientScreenOrigin(T);
  int DX = A.x - B.x, DY = A.y - B.y;
  for (UINT I = 0; Points && I < Count; ++I) Points[I].x += DX, Points[I].y += DY;
  return int(MAKELONG(WORD(int16_t(DX)), WORD(int16_t(DY))));
}

namespace {

bool ContainsScreen(const TWindow* W, POINT P) {
  POINT O = WindowScreenOrigin(W);
  int X = P.x - O.x, Y = P.y - O.y;
  if (X < 0 || Y < 0 || X >= Width(W->Rect) || Y >= Height(W->Rect)) return false;
  // The shape is kept in window coordinates, hence the test with X and Y.
  return !W->Shape || W->Shape->Contains(X, Y);
}

bool InClient(const TWindow* W, POINT P) {
  POINT O = ClientScreenOrigin(W);
  int X = P.x - O.x, Y = P.y - O.y;
  return X >= 0 && Y >= 0 && X < Width(W->Client) && Y < Height(W->Client);
}

// The deepest window under P within W (W itself last), or null when all let it through.
TWindow* HitWithin(TWindow* W, POINT P, LRESULT* Hit) {
  // Children are cut to the client area, so over the frame they aren't asked.
  if (InClient(W, P)) {
    // Handles are collected instead of pointers, because a WM_NCHITTEST handler may destroy or
    // reorder windows during the loop. Each one is looked up again when its turn comes.
    std::vector<HWND> Kids;
    for (TWindow* C : W->Children) Kids.push_back(C->Hwnd());
    for (HWND H : Kids) {
      TWindow* C = WindowOf(H);
      if (!C || !(C->Style & WS_VISIBLE) || !IsEnabled(C) || !ContainsScreen(C, P)) continue;
      if (TWindow* T = HitWithin(C, P, Hit)) return T;
    }
  }
  LRESULT H = SendMessage(W->Hwnd(), WM_NCHITTEST, 0, PointToLParam(P.x, P.y));
  // Null sends the caller on to the next window below, so a transparent answer opens the way to
  // siblings and then to the parent.
  if (H == HTTRANSPARENT || !WindowOf(W->Hwnd())) return nullptr;
  *Hit = H;
  return W;
}

} // namespace

TWindow* HitTestPoint(POINT P, LRESULT* Hit) {
  *Hit = HTNOWHERE;
  std::vector<HWND> Tops;
  for (TWindow* T : TopLevelWindows()) Tops.push_back(T->Hwnd());
  for (HWND H : Tops) {
    TWindow* T = WindowOf(H);
    // A minimized window keeps its rectangle and would otherwise still catch points there.
    if (!T || !(T->Style & WS_VISIBLE) || T->ShowState == SW_SHOWMINIMIZED || !ContainsScreen(T, P)) continue;
    // Layered transparent windows are seen, not touched: the pointer goes through them.
    if ((T->ExStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    // A disabled top-level window stops the search, so a click doesn't reach the windows behind
    // it. HitWithin skips disabled children instead.
    if (!IsEnabled(T)) {
      *Hit = HTERROR;
      return T;
    }
    if (TWindow* W = HitWithin(T, P, Hit)) return W;
  }
  return nullptr;
}

HWND WindowFromPoint(POINT Point) {
  LRESULT Hit;
  TWindow* W = HitTestPoint(Point, &Hit);
  return W ? W->Hwnd() : nullptr;
}

HWND ChildWindowFromPointEx(HWND Parent, POINT Point, UINT Flags) {
  TWindow* P = WindowOf(Parent);
  if (!P) return nullptr;
  // The point is in client coordinates. Outside the client area the answer is null; inside, with
  // no matching child, it is the parent itself.
  if (Point.x < 0 || Point.y < 0 || Point.x >= Width(P->Client) || Point.y >= Height(P->Client)) return nullptr;
  POINT S = Point;
  ClientToScreen(Parent, &S);
  // Looks at direct children only, front first, and sends no hit-test messages.
  for (TWindow* C : P->Children) {
    if ((Flags & CWP_SKIPINVISIBLE) && !(C->Style & WS_VISIBLE)) continue;
    if ((Flags & CWP_SKIPDISABLED) && !IsEnabled(C)) continue;
    if ((Flags & CWP_SKIPTRANSPARENT) && (C->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (ContainsScreen(C, S)) return C->Hwnd();
  }
  return Parent;
}

int SetWindowRgn(HWND Window, HRGN Region, BOOL Redraw) {
  TWindow* W = WindowOf(Window);
  if (!W) return 0;
  // The old visible region has to be recorded before the shape changes.
  TChange C{W->Rect, VisibleRegion(W, true), WindowSurfaceOrigin(W)};
  if (auto R = RegionObject(Region)) {
    W->Shape = R->Region;
    // The window keeps the region's contents and the handle is deleted, so the caller must not use
    // it again.
    DeleteObject(Region);
  } else {
    W->Shape.reset();
  }
  if (W->IsTopLevel()) Backend().Shaped(*W);
  if (Redraw) Repaint(W, C, SWP_NOCOPYBITS);
  return 1;
}

int GetWindowRgn(HWND Window, HRGN Region) {
  TWindow* W = WindowOf(Window);
  auto R = RegionObject(Region);
  if (!W || !R || !W->Shape) return ERROR;
  R->Region = *W->Shape;
  return R->Region.Complexity();
}

HWND SetParent(HWND Child, HWND NewParent) {
  TWindow* W = WindowOf(Child);
  if (!W) return nullptr;
  HWND Old = GetParent(Child);
  TWindow* P = WindowOf(NewParent);
  // A handle that isn't one of our windows may name a window of another program. Then W stays
  // without a parent here and keeps a surface and native window of its own.
  uintptr_t Foreign = !P && NewParent && Backend().IsForeignWindow(uintptr_t(NewParent)) ? uintptr_t(NewParent) : 0;
  if (NewParent && !P && !Foreign) return nullptr;
  for (TWindow* A = P; A; A = A->Parent)
    if (A == W) return nullptr; // a window cannot hold itself
  bool Showing = IsShowing(W);
  // The area is uncovered while W is still in the old tree. For a child this clears WS_VISIBLE,
  // which is set again for the new place.
  if (Showing) HideForDestroy(W), W->Style |= WS_VISIBLE;
  bool WasRoot = W->IsTopLevel();
  // The sibling list follows from Parent, so W has to be removed before Parent changes.
  auto& Before = SiblingsOf(W);
  Before.erase(std::remove(Before.begin(), Before.end(), W), Before.end());
  // A child draws into its root's surface, so the old surface and native window go; they are made
  // anew below if W ends up at the top level.
  if (WasRoot) Backend().Destroyed(*W), W->Surface.reset();
  W->Parent = P;
  W->ForeignParent = Foreign;
  W->Owner = nullptr;
  if (P) P->Children.insert(P->Children.begin(), W);
  else Restack(W, HWND_TOP);
  if (W->IsTopLevel()) {
    W->Surface = std::make_shared<TSurface>();
    W->Surface->Window = Child;
    // The new surface is sized to the window before the backend creates the native window.
    ResizeSurface(W);
    Backend().Created(*W);
    if (W->Style & WS_VISIBLE) Backend().Shown(*W, true);
  }
  if (IsShowing(W)) ExposeSurfaceArea(RootOf(W), VisibleRegion(W, true));
  // The desktop window stands in for a missing parent, so null is left to mean failure.
  return Old ? Old : GetDesktopWindow();
}
