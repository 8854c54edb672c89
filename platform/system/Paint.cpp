// Update regions, the paint cycle, window device contexts, scrolling and locked updates.
#include "platform/system/Paint.h"

#include <algorithm>

#include "platform/system/Backend.h"
#include "platform/system/MessageQueue.h"
#include "platform/system/WinKernel.h"

namespace {

// The single window lock of the process. While Window is set, WindowDC adds to Drawn what its
// contexts would have shown, and LockWindowUpdate repaints that area on release.
struct TLock {
  HWND Window = nullptr;
  TRegion Drawn; // surface coordinates of the locked window's root
};

TLock& Locked() {
  static TLock L;
  return L;
}

RECT WindowArea(const TWindow* W) { return {0, 0, W->Rect.right - W->Rect.left, W->Rect.bottom - W->Rect.top}; }

// The whole window in surface coordinates. Shape is applied before the offset because it is held
// relative to the window's own top left corner.
TRegion ShapeOf(const TWindow* W) {
  TRegion R(WindowArea(W));
  if (W->Shape) R.Intersect(*W->Shape);
  POINT O = WindowSurfaceOrigin(W);
  R.Offset(O.x, O.y);
  return R;
}

// True for the locked window and its descendants. If there is no lock, or the locked window no
// longer exists, L is null and nothing counts as locked.
bool InLockedTree(const TWindow* W) {
  TWindow* L = WindowOf(Locked().Window);
  for (; L && W; W = W->Parent)
    if (W == L) return true;
  return false;
}

// Whether invalidating W also reaches its children.
bool ReachesChildren(const TWindow* W, UINT Flags) {
  if (Flags & RDW_ALLCHILDREN) return true;
  if (Flags & RDW_NOCHILDREN) return false;
  return !(W->Style & WS_CLIPCHILDREN);
}

// Applies the RDW flags to W and, where they reach, to its children. Client is in W's client
// coordinates and is clipped to the client area, so Update never gains anything outside it. A
// window that is not showing is skipped with its whole subtree.
void Redraw(TWindow* W, const TRegion& Client, UINT Flags) {
  if (!IsShowing(W)) return;
  TRegion R = Client;
  R.Intersect(ClientArea(W));
  if (Flags & RDW_INVALIDATE) {
    W->Update.Unite(R);
    if (Flags & RDW_ERASE) W->ErasePending = true;
    if (Flags & RDW_FRAME) W->FramePending = true;
  }
  if (Flags & RDW_VALIDATE) {
    W->Update.Subtract(R);
    if (Flags & RDW_NOFRAME) W->FramePending = false;
  }
  if (Flags & RDW_NOERASE) W->ErasePending = false;
  if (Flags & RDW_INTERNALPAINT) W->InternalPaint = true;
  if (Flags & RDW_NOINTERNALPAINT) W->InternalPaint = false;
  // The thread's queue is woken so that it looks again for paint work. An internal paint request
  // counts even with an empty region.
  if (!R.IsEmpty() || (Flags & (RDW_INTERNALPAINT | RDW_NOINTERNALPAINT))) W->Queue->Wake();
  if (!ReachesChildren(W, Flags)) return;
  for (TWindow* C : W->Children) {
    TRegion Part = R;
    // Moves the region from the parent's client coordinates to the child's by taking off the
    // child's position and then its client offset. For a child at (100, 50) with its client area
    // at (4, 23), the point (110, 80) becomes (6, 7).
    Part.Offset(-C->Rect.left - C->Client.left, -C->Rect.top - C->Client.top);
    // An internal paint request is for the named window only, so it is not handed down.
    Redraw(C, Part, Flags & ~RDW_INTERNALPAINT);
  }
}

bool NeedsPaint(const TWindow* W) { return (!W->Update.IsEmpty() || W->InternalPaint) && IsShowing(W); }

// Sends pending paint messages straight away, parent before children. Handlers may destroy
// windows, so everything after a SendMessage goes through handles that are looked up again.
void UpdateNow(TWindow* W, UINT Flags) {
  HWND H = W->Hwnd();
  if (NeedsPaint(W)) {
    SendMessage(H, WM_PAINT, 0, 0);
  } else if ((Flags & RDW_ERASENOW) && W->ErasePending) {
    HDC DC = GetDC(H);
    // Cleared before the message is sent, so an erase requested by the handler itself stays
    // pending.
    W->ErasePending = false;
    SendMessage(H, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    ReleaseDC(H, DC);
  }
  if (!(W = WindowOf(H)) || !ReachesChildren(W, Flags)) return;
  // Handles are collected first because a child's handler may change W->Children or free windows
  // while the loop runs.
  std::vector<HWND> Kids;
  for (TWindow* C : W->Children) Kids.push_back(C->Hwnd());
  for (HWND K : Kids)
    if (TWindow* C = WindowOf(K)) UpdateNow(C, Flags);
}

// A valid region object wins over Rect, and with neither the whole client area is used. Callers
// that must reject a bad region handle have to do so beforehand.
TRegion ClientRegion(TWindow* W, const RECT* Rect, HRGN Region) {
  if (auto R = RegionObject(Region)) return R->Region;
  if (Rect) return TRegion(*Rect);
  return TRegion(ClientArea(W));
}

// A context on the window's client area (or whole window), clipped to what shows.
HDC WindowDC(TWindow* W, bool Whole, const TRegion* Limit) {
  std::shared_ptr<TDCObject> D;
  HDC DC = NewWindowDC(D);
  TWindow* Root = RootOf(W);
  D->Window = W->Hwnd();
  D->Surface = Root->Surface;
  D->SurfaceOrigin = Whole ? WindowSurfaceOrigin(W) : ClientSurfaceOrigin(W);
  D->ScreenOrigin = Whole ? WindowScreenOrigin(W) : ClientScreenOrigin(W);
  // Without a surface nothing is visible, so drawing through the context is clipped away entirely.
  TRegion V = Root->Surface ? VisibleRegion(W, Whole) : TRegion();
  // Limit must be in surface coordinates, as V is at this point; BeginPaint shifts its update
  // region for that reason.
  if (Limit) V.Intersect(*Limit);
  if (InLockedTree(W)) {
    Locked().Drawn.Unite(V);
    // The context of a locked window is still valid, but its empty visible region suppresses
    // output until the lock is released.
    V.Clear();
  }
  // From here on the region is in the context's own device coordinates, with the origin at the
  // client or window corner.
  V.Offset(-D->SurfaceOrigin.x, -D->SurfaceOrigin.y);
  D->Visible = std::move(V);
  return DC;
}

// Hands the dirty area to the backend, or does nothing if the surface's window is already gone.
void Present(TSurface& S) {
  TWindow* W = WindowOf(S.Window);
  if (W) Backend().Present(*W, S.Dirty);
}

} // namespace

// What really shows of W, in surface coordinates. It starts from the window's shape, cuts it to
// the client area and shape of each ancestor, and removes windows lying in front. Hidden windows,
// message-only windows and those under a minimised root give an empty region.
TRegion VisibleRegion(const TWindow* W, bool WholeWindow) {
  if (!IsShowing(W) || W->MessageOnly) return {};
  const TWindow* Root = RootOf(const_cast<TWindow*>(W));
  if (Root->ShowState == SW_SHOWMINIMIZED) return {};
  TRegion R = ShapeOf(W);
  if (!WholeWindow) {
    POINT O = ClientSurfaceOrigin(W);
    R.Intersect(RectOffset(ClientArea(W), O.x, O.y));
  }
  for (const TWindow* L = W; L->Parent; L = L->Parent) {
    const TWindow* P = L->Parent;
    POINT O = ClientSurfaceOrigin(P);
    R.Intersect(RectOffset(ClientArea(P), O.x, O.y));
    R.Intersect(ShapeOf(P));
    for (const TWindow* S : P->Children) {
      // Children are ordered front to back, so only siblings before L can cover it and the loop
      // stops on reaching L. This is repeated at each level, because a sibling of an ancestor
      // covers W too.
      if (S == L) break;
      if (S->Style & WS_VISIBLE) R.Subtract(ShapeOf(S));
    }
  }
  if (!WholeWindow && (W->Style & WS_CLIPCHILDREN))
    for (const TWindow* C : W->Children)
      if (C->Style & WS_VISIBLE) R.Subtract(ShapeOf(C));
  return R;
}

// Marks Area, in surface coordinates, for repaint in each window of the tree that shows part of
// it.
void ExposeSurfaceArea(TWindow* Root, const TRegion& Area) {
  if (!Root || Area.IsEmpty()) return;
  std::vector<TWindow*> Stack{Root};
  while (!Stack.empty()) {
    TWindow* W = Stack.back();
    Stack.pop_back();
    TRegion Part = VisibleRegion(W, false);
    Part.Intersect(Area);
    if (!Part.IsEmpty()) {
      POINT O = ClientSurfaceOrigin(W);
      Part.Offset(-O.x, -O.y);
      AddUpdate(W, Part, true);
    }
    // Children are visited even when the parent's own part is empty: a parent with WS_CLIPCHILDREN
    // leaves its children out of its visible region.
    for (TWindow* C : W->Children) Stack.push_back(C);
  }
}

// Stays on this one window, since ExposeSurfaceArea walks the tree itself and computes a separate
// part for each child.
void AddUpdate(TWindow* W, const TRegion& Client, bool Erase) {
  Redraw(W, Client, RDW_INVALIDATE | RDW_NOCHILDREN | (Erase ? RDW_ERASE : 0));
}

TWindow* FindPaintWindow(DWORD ThreadId, HWND Filter) {
  std::vector<TWindow*> Stack;
  if (TWindow* F = WindowOf(Filter)) Stack.push_back(F);
  else
    for (auto It = TopLevelWindows().rbegin(); It != TopLevelWindows().rend(); ++It) Stack.push_back(*It);
  // Pushing siblings in reverse makes the front one come off the stack first. With children A and
  // B, B is pushed before A, so A and all its descendants are examined before B.
  while (!Stack.empty()) {
    TWindow* W = Stack.back();
    Stack.pop_back();
    // A window of another thread is passed over, but its children are still searched, since they
    // may belong to this thread.
    if (W->ThreadId == ThreadId && NeedsPaint(W)) return W;
    for (auto It = W->Children.rbegin(); It != W->Children.rend(); ++It) Stack.push_back(*It);
  }
  return nullptr;
}

void RegisterPresenter() { SetSurfacePresenter(&Present); }

BOOL RedrawWindow(HWND Window, const RECT* Rect, HRGN Region, UINT Flags) {
  if (!Window) {
    // With no window, all top-level windows and their children are redrawn in full. Handles are
    // copied because an immediate update can run handlers that change the list.
    std::vector<HWND> Tops;
    for (TWindow* T : TopLevelWindows()) Tops.push_back(T->Hwnd());
    for (HWND H : Tops) RedrawWindow(H, nullptr, nullptr, Flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  Redraw(W, ClientRegion(W, Rect, Region), Flags);
  if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateNow(W, Flags);
  return TRUE;
}

BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL Erase) {
  return RedrawWindow(Window, Rect, nullptr, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND Window, HRGN Region, BOOL Erase) {
  // A bad handle must be stopped here, because ClientRegion would treat it as absent and
  // invalidate the whole client area. A null Region does ask for that.
  if (Region && !RegionObject(Region)) return FALSE;
  return RedrawWindow(Window, nullptr, Region, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND Window, const RECT* Rect) {
  // Validating everything also cancels a pending internal paint; validating just a rectangle
  // leaves it in place.
  return RedrawWindow(Window, Rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN | (Rect ? 0 : RDW_NOINTERNALPAINT));
}

BOOL ValidateRgn(HWND Window, HRGN Region) {
  return RedrawWindow(Window, nullptr, Region, RDW_VALIDATE | RDW_NOCHILDREN | (Region ? 0 : RDW_NOINTERNALPAINT));
}

BOOL UpdateWindow(HWND Window) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  // Sent directly, not posted, so painting is finished on return. Children are not included,
  // unlike RedrawWindow with RDW_UPDATENOW.
  if (NeedsPaint(W)) SendMessage(Window, WM_PAINT, 0, 0);
  return TRUE;
}

int GetUpdateRgn(HWND Window, HRGN Region, BOOL) {
  TWindow* W = WindowOf(Window);
  auto R = RegionObject(Region);
  if (!W || !R) return ERROR;
  R->Region = W->Update;
  return R->Region.Complexity();
}

BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  if (Rect) *Rect = W->Update.Bounds();
  return !W->Update.IsEmpty();
}

// Starts a paint cycle: frame first, then a context clipped to the update region, then the
// background. The caller ends it with EndPaint, which releases the context.
HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint) {
  TWindow* W = WindowOf(Window);
  if (!W || !Paint) return nullptr;
  if (W->FramePending) {
    W->FramePending = false;
    SendMessage(Window, WM_NCPAINT, 1, 0);
    // The frame handler may have destroyed the window, so it is looked up again before use.
    if (!(W = WindowOf(Window))) return nullptr;
  }
  // Read after the frame message, so what that handler invalidated is included. The client area
  // may have shrunk since the invalidation, hence the new clipping.
  TRegion Update = W->Update;
  Update.Intersect(ClientArea(W));
  POINT O = ClientSurfaceOrigin(W);
  TRegion Limit = Update;
  Limit.Offset(O.x, O.y);
  HDC DC = WindowDC(W, false, &Limit);
  // Cleared before WM_ERASEBKGND is sent, so areas invalidated by that handler survive for the
  // next paint. The context already holds its own clip.
  W->Update.Clear();
  W->InternalPaint = false;
  *Paint = PAINTSTRUCT();
  Paint->hdc = DC;
  Paint->rcPaint = Update.Bounds();
  if (W->ErasePending) {
    W->ErasePending = false;
    // A handler that returns zero did not erase, and fErase then tells the painting code to do it.
    Paint->fErase = SendMessage(Window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0) ? FALSE : TRUE;
  }
  return DC;
}

BOOL EndPaint(HWND Window, const PAINTSTRUCT* Paint) {
  if (!Paint) return FALSE;
  ReleaseDC(Window, Paint->hdc);
  return TRUE;
}

HDC GetDC(HWND Window) {
  if (!Window) {
    std::shared_ptr<TDCObject> D;
    return NewWindowDC(D);
  }
  TWindow* W = WindowOf(Window);
  return W ? WindowDC(W, false, nullptr) : nullptr;
}

HDC GetWindowDC(HWND Window) {
  TWindow* W = WindowOf(Window);
  return W ? WindowDC(W, true, nullptr) : nullptr;
}

// With a Window that does not exist it falls back to the windowless context of GetDC(nullptr), not
// to null.
HDC GetDCEx(HWND Window, HRGN Clip, DWORD Flags) {
  TWindow* W = WindowOf(Window);
  if (!W) return GetDC(nullptr);
  bool Whole = Flags & DCX_WINDOW;
  HDC DC = WindowDC(W, Whole, nullptr);
  auto D = DCObject(DC);
  auto R = RegionObject(Clip);
  // The region is in client (or window) coordinates, which are the context's device ones.
  if (D && R && (Flags & DCX_INTERSECTRGN)) D->Visible.Intersect(R->Region);
  if (D && R && (Flags & DCX_EXCLUDERGN)) D->Visible.Subtract(R->Region);
  return DC;
}

// Ends a window context. Presenting at this point is what carries finished drawing to the backend;
// memory contexts are refused with 0 and not freed.
int ReleaseDC(HWND, HDC DC) {
  auto D = DCObject(DC);
  if (!D || D->Memory) return 0;
  if (D->Surface) PresentSurface(*D->Surface);
  FreeDC(DC);
  return 1;
}

HWND WindowFromDC(HDC DC) {
  auto D = DCObject(DC);
  return D ? D->Window : nullptr;
}

// Moves visible pixels by (DX, DY) and reports what the move left uncovered. In a fully visible
// 100 by 100 client area with DY = -10, Dest is rows 0 to 90 and Exposed is rows 90 to 100.
int ScrollWindowEx(HWND Window, int DX, int DY, const RECT* Scroll, const RECT* Clip, HRGN UpdateRegion, RECT* UpdateRect,
                   UINT Flags) {
  TWindow* W = WindowOf(Window);
  if (!W) return ERROR;
  TWindow* Root = RootOf(W);
  POINT O = ClientSurfaceOrigin(W);
  RECT Area = Scroll ? RectIntersect(*Scroll, ClientArea(W)) : ClientArea(W);
  RECT ClipArea = Clip ? RectIntersect(*Clip, ClientArea(W)) : ClientArea(W);
  TRegion Visible = VisibleRegion(W, false);
  Visible.Offset(-O.x, -O.y);
  // Only visible pixels may serve as a source, since the surface holds other windows' content
  // where this one is covered. Places that would have copied from there end up in Exposed.
  TRegion Source = Visible;
  Source.Intersect(Area);
  TRegion Dest = Source;
  Dest.Offset(DX, DY);
  Dest.Intersect(ClipArea);
  Dest.Intersect(Visible);
  if (Root->Surface && !Dest.IsEmpty()) {
    TRegion Drawn = Dest;
    Drawn.Offset(O.x, O.y);
    MoveSurfacePixels(*Root->Surface, Drawn, DX, DY);
    PresentSurface(*Root->Surface);
  }
  TRegion Exposed(RectIntersect(Area, ClipArea));
  Exposed.Intersect(Visible);
  Exposed.Subtract(Dest);
  if (Flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> Kids;
    for (TWindow* C : W->Children)
      if (!Scroll || !RectEmpty(RectIntersect(C->Rect, *Scroll))) Kids.push_back(C->Hwnd());
    for (HWND K : Kids)
      if (TWindow* C = WindowOf(K))
        SetWindowPos(K, nullptr, C->Rect.left + DX, C->Rect.top + DY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
  }
  if (Flags & SW_INVALIDATE) Redraw(W, Exposed, RDW_INVALIDATE | ((Flags & SW_ERASE) ? RDW_ERASE : 0) | RDW_ALLCHILDREN);
  if (auto R = RegionObject(UpdateRegion)) R->Region = Exposed;
  if (UpdateRect) *UpdateRect = Exposed.Bounds();
  return Exposed.Complexity();
}

// Only one window can be locked at a time, but a lock whose window no longer exists may be
// replaced. A null Window releases the lock.
BOOL LockWindowUpdate(HWND Window) {
  TLock& L = Locked();
  if (Window) {
    if (L.Window && WindowOf(L.Window)) return FALSE;
    if (!WindowOf(Window)) return FALSE;
    L.Window = Window;
    L.Drawn.Clear();
    return TRUE;
  }
  TWindow* W = WindowOf(L.Window);
  TRegion Drawn = std::move(L.Drawn);
  // The lock is dropped before the area is exposed, so contexts opened for the repaint are no
  // longer suppressed.
  L = TLock();
  if (W) ExposeSurfaceArea(RootOf(W), Drawn);
  return TRUE;
}
