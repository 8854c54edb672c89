// Device contexts: creation, selected objects, origins, saved states, modes and clipping.
#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "platform/system/Displays.h"
#include "platform/system/Gdi.h"
#include "platform/system/WinKernel.h"

namespace {

// The table is built on the first call, so contexts can be created during the start-up of other
// files without depending on the order of static initialisation.
THandleTable<TDCObject>& DCs() {
  static THandleTable<TDCObject> T{THandleKind::DC};
  return T;
}

struct TPresenting {
  // Guards both fields below. It is not recursive, so nothing that may take it again can run while
  // it is held.
  std::mutex Lock;
  void (*Present)(TSurface&) = nullptr;
  // Weak references, so a queued surface can still be destroyed with its window.
  // PresentAllSurfaces skips the ones that no longer lock.
  std::vector<std::weak_ptr<TSurface>> Dirty;
};

TPresenting& Presenting() {
  static TPresenting P;
  return P;
}

// Keeps SelectCount equal to the number of context states, current or saved, that hold the bitmap.
// The old bitmap is released before the new one is counted, so selecting the same bitmap again
// leaves its count unchanged, and a null B only releases.
void Select(TDCObject& D, std::shared_ptr<TBitmapObject> B) {
  if (D.S.Bitmap) --D.S.Bitmap->SelectCount;
  D.S.Bitmap = std::move(B);
  if (D.S.Bitmap) ++D.S.Bitmap->SelectCount;
}

void InitState(TDCObject& D) {
  D.S.Brush = GetStockObject(WHITE_BRUSH);
  D.S.Pen = GetStockObject(BLACK_PEN);
}

int Complexity(TDCObject& D) { return D.DrawRegion().Complexity(); }

// The clip region in force, or the whole device area when there is none.
TRegion ClipOrAll(const TDCObject& D) { return D.S.Clip ? *D.S.Clip : TRegion(D.DeviceBounds()); }

} // namespace

std::shared_ptr<TDCObject> DCObject(HDC DC) { return DCs().Get(DC); }

HDC NewWindowDC(std::shared_ptr<TDCObject>& Out) {
  Out = std::make_shared<TDCObject>();
  Out->Memory = false;
  InitState(*Out);
  return reinterpret_cast<HDC>(DCs().Add(Out));
}

// Gives back the count of the current bitmap and of the one in each saved state. Without this
// DeleteObject would go on refusing those bitmaps after the context is gone.
void FreeDC(HDC DC) {
  if (auto D = DCs().Remove(DC)) {
    Select(*D, nullptr);
    for (auto& S : D->Saved)
      if (S.Bitmap) --S.Bitmap->SelectCount;
  }
}

// For a window the view is moved so that device (0, 0) falls on SurfaceOrigin, at 4 bytes a pixel.
// With an origin of (10, 20) and a stride of 3200, Top advances 20 * 3200 + 40 = 64040 bytes and
// an 800 pixel width becomes 790. With neither surface nor bitmap the view has a null Top, which
// callers must test before touching pixels.
TPixelView TDCObject::Target() {
  if (Surface) {
    TPixelView V = SurfaceView(*Surface);
    V.Top += SurfaceOrigin.y * V.Stride + SurfaceOrigin.x * 4;
    V.Width -= SurfaceOrigin.x;
    V.Height -= SurfaceOrigin.y;
    return V;
  }
  if (S.Bitmap) return S.Bitmap->View();
  return {};
}

// A window context reports the bounding box of its visible part, which need not start at (0, 0). A
// memory context without a bitmap has an empty area.
RECT TDCObject::DeviceBounds() const {
  if (!Memory) return Visible.Bounds();
  return S.Bitmap ? RECT{0, 0, S.Bitmap->Width, S.Bitmap->Height} : RECT{};
}

TRegion TDCObject::DrawRegion() const {
  TRegion R = Memory ? TRegion(DeviceBounds()) : Visible;
  if (S.Clip) R.Intersect(*S.Clip);
  return R;
}

void TDCObject::Touched(const RECT& R) {
  if (!Surface || RectEmpty(R)) return;
  // Must be read before Unite. Only the change from clean to dirty queues the surface, so a long
  // run of drawing calls adds one entry and takes the lock once.
  bool WasClean = Surface->Dirty.IsEmpty();
  Surface->Dirty.Unite(RectOffset(R, SurfaceOrigin.x, SurfaceOrigin.y));
  if (!WasClean) return;
  std::lock_guard L(Presenting().Lock);
  Presenting().Dirty.push_back(Surface);
}

void SetSurfacePresenter(void (*Present)(TSurface&)) {
  std::lock_guard L(Presenting().Lock);
  Presenting().Present = Present;
}

// The callback is copied under the lock and called after its release, so it may itself use
// functions that take the lock. Dirty is cleared only after the call because the callback needs it
// to know what changed. It is cleared even with no presenter set, and a surface queued twice is
// then found clean the second time.
void PresentSurface(TSurface& Surface) {
  void (*Present)(TSurface&);
  {
    std::lock_guard L(Presenting().Lock);
    Present = Presenting().Present;
  }
  if (Present && !Surface.Dirty.IsEmpty()) Present(Surface);
  Surface.Dirty.Clear();
}

void PresentAllSurfaces() {
  std::vector<std::weak_ptr<TSurface>> Dirty;
  {
    std::lock_guard L(Presenting().Lock);
    // Swapping takes the whole queue and leaves an empty one, so surfaces drawn into from here on
    // queue again for the next flush. The lock has to be released before the loop because
    // PresentSurface takes it too.
    Dirty.swap(Presenting().Dirty);
  }
  for (auto& W : Dirty)
    if (auto S = W.lock()) PresentSurface(*S);
}

BOOL GdiFlush() {
  PresentAllSurfaces();
  return TRUE;
}

// The context starts as a memory context by the default of TDCObject, and its drawing area is the
// 1 × 1 stock bitmap until a larger one is selected.
HDC CreateCompatibleDC(HDC) {
  auto D = std::make_shared<TDCObject>();
  InitState(*D);
  Select(*D, BitmapObject(DefaultBitmapHandle()));
  return reinterpret_cast<HDC>(DCs().Add(D));
}

// Window contexts are refused here and must be released through FreeDC.
BOOL DeleteDC(HDC DC) {
  auto D = DCObject(DC);
  if (!D || !D->Memory) return FALSE;
  FreeDC(DC);
  return TRUE;
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  auto D = DCObject(DC);
  if (!D || !Object) return nullptr;
  switch (HandleKindOf(Object)) {
    case THandleKind::Bitmap: {
      // Two cases pass despite a nonzero count: the bitmap this context already holds, and a stock
      // bitmap, which many contexts share.
      auto B = BitmapObject(Object);
      // A bitmap lives in one memory context at a time.
      if (!B || !D->Memory || (B->SelectCount > 0 && B != D->S.Bitmap && !B->Stock)) return nullptr;
      // Read before Select, which replaces the pointer the old handle comes from.
      HGDIOBJ Old = D->S.Bitmap ? reinterpret_cast<HGDIOBJ>(D->S.Bitmap->Handle) : nullptr;
      Select(*D, B);
      return Old;
    }
    case THandleKind::Brush:
      if (!BrushObject(Object)) return nullptr;
      return std::exchange(D->S.Brush, Object);
    case THandleKind::Pen:
      if (!PenObject(Object)) return nullptr;
      return std::exchange(D->S.Pen, Object);
    // The result here is the region complexity code cast to a handle type, not a previous object.
    // The region is copied, so the caller still owns its handle.
    case THandleKind::Region: return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(DC, HRGN(Object))));
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC DC, UINT Kind) {
  auto D = DCObject(DC);
  if (!D) return nullptr;
  switch (Kind) {
    case OBJ_BITMAP: return D->S.Bitmap ? reinterpret_cast<HGDIOBJ>(D->S.Bitmap->Handle) : nullptr;
    case OBJ_BRUSH: return D->S.Brush;
    case OBJ_PEN: return D->S.Pen;
    case OBJ_PAL: return D->S.Palette;
  }
  return nullptr;
}

HPALETTE SelectPalette(HDC DC, HPALETTE Palette, BOOL) {
  auto D = DCObject(DC);
  if (!D) return nullptr;
  return HPALETTE(std::exchange(D->S.Palette, Palette));
}

UINT RealizePalette(HDC DC) { return DCObject(DC) ? 0 : UINT(-1); }

namespace {

// Shared by the viewport and window setters, with Which naming the field. Old receives the value
// from before the change: offsetting (5, 5) by (3, -2) stores (8, 3) and reports (5, 5).
BOOL SetOrigin(HDC DC, POINT TDCState::*Which, int X, int Y, POINT* Old, bool Relative) {
  auto D = DCObject(DC);
  if (!D) return FALSE;
  POINT& P = D->S.*Which;
  if (Old) *Old = P;
  P = Relative ? POINT{P.x + X, P.y + Y} : POINT{X, Y};
  return TRUE;
}

BOOL GetOrigin(HDC DC, POINT TDCState::*Which, POINT* Out) {
  auto D = DCObject(DC);
  if (!D || !Out) return FALSE;
  *Out = D->S.*Which;
  return TRUE;
}

} // namespace

BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Old) { return SetOrigin(DC, &TDCState::ViewportOrg, X, Y, Old, false); }
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Old) { return SetOrigin(DC, &TDCState::ViewportOrg, DX, DY, Old, true); }
BOOL GetViewportOrgEx(HDC DC, POINT* Origin) { return GetOrigin(DC, &TDCState::ViewportOrg, Origin); }
BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Old) { return SetOrigin(DC, &TDCState::WindowOrg, X, Y, Old, false); }
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* Old) { return SetOrigin(DC, &TDCState::WindowOrg, DX, DY, Old, true); }
BOOL GetWindowOrgEx(HDC DC, POINT* Origin) { return GetOrigin(DC, &TDCState::WindowOrg, Origin); }

BOOL LPtoDP(HDC DC, POINT* Points, int Count) {
  auto D = DCObject(DC);
  if (!D || !Points) return FALSE;
  for (int I = 0; I < Count; ++I) Points[I] = D->ToDevice(Points[I].x, Points[I].y);
  return TRUE;
}

// The inverse of ToDevice, which subtracts the window origin and adds the viewport origin. With a
// window origin of 10 and a viewport origin of 3, logical 25 becomes device 18, and 18 + 7 gives
// 25 again.
BOOL DPtoLP(HDC DC, POINT* Points, int Count) {
  auto D = DCObject(DC);
  if (!D || !Points) return FALSE;
  for (int I = 0; I < Count; ++I) {
    Points[I].x += D->S.WindowOrg.x - D->S.ViewportOrg.x;
    Points[I].y += D->S.WindowOrg.y - D->S.ViewportOrg.y;
  }
  return TRUE;
}

int SaveDC(HDC DC) {
  auto D = DCObject(DC);
  if (!D) return 0;
  D->Saved.push_back(D->S);
  // The saved copy holds the bitmap as well, so it counts as one more selection until RestoreDC or
  // FreeDC drops it.
  if (D->S.Bitmap) ++D->S.Bitmap->SelectCount;
  return int(D->Saved.size());
}

BOOL RestoreDC(HDC DC, int Level) {
  auto D = DCObject(DC);
  if (!D) return FALSE;
  int Count = int(D->Saved.size());
  // A negative level counts back from the newest state, a positive one is the number SaveDC
  // returned. With three saved states, -1 gives index 2 and 1 gives index 0. Level 0 becomes -1
  // and is rejected below.
  int Index = Level < 0 ? Count + Level : Level - 1;
  if (Index < 0 || Index >= Count) return FALSE;
  TDCState S = D->Saved[size_t(Index)];
  // The restored state and all newer ones leave the stack, so each gives up its count. The wanted
  // state was copied above because the resize destroys it.
  for (int I = Index; I < Count; ++I)
    if (D->Saved[size_t(I)].Bitmap) --D->Saved[size_t(I)].Bitmap->SelectCount;
  D->Saved.resize(size_t(Index));
  auto Bitmap = S.Bitmap;
  // The current bitmap stays in place across the assignment so that Select lowers its count and
  // raises the restored one. If both are the same bitmap, its count goes from 2 to 1 in the loop,
  // then to 0 and back to 1 in Select.
  S.Bitmap = D->S.Bitmap; // Select does the counting
  D->S = std::move(S);
  Select(*D, Bitmap);
  return TRUE;
}

int SetStretchBltMode(HDC DC, int Mode) {
  auto D = DCObject(DC);
  return D ? std::exchange(D->S.StretchMode, Mode) : 0;
}

int GetStretchBltMode(HDC DC) {
  auto D = DCObject(DC);
  return D ? D->S.StretchMode : 0;
}

int SetBkMode(HDC DC, int Mode) {
  auto D = DCObject(DC);
  return D ? std::exchange(D->S.BkMode, Mode) : 0;
}

COLORREF SetBkColor(HDC DC, COLORREF Color) {
  auto D = DCObject(DC);
  return D ? std::exchange(D->S.BkColor, Color) : CLR_INVALID;
}

COLORREF SetTextColor(HDC DC, COLORREF Color) {
  auto D = DCObject(DC);
  return D ? std::exchange(D->S.TextColor, Color) : CLR_INVALID;
}

// The context is ignored: sizes are those of the primary monitor even for a memory context. Taking
// front() relies on the monitor list never being empty, and an index not handled here gives 0.
int GetDeviceCaps(HDC, int Index) {
  TDisplays Ds = CurrentDisplays();
  const RECT& P = Ds.Monitors.front().Bounds;
  switch (Index) {
    case HORZRES:
    case DESKTOPHORZRES: return P.right - P.left;
    case VERTRES:
    case DESKTOPVERTRES: return P.bottom - P.top;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return int(Ds.ScreenDpi);
    case VREFRESH: return Ds.RefreshRate;
    case SHADEBLENDCAPS: return 3; // constant and per-pixel alpha
  }
  return 0;
}

int SelectClipRgn(HDC DC, HRGN Region) { return ExtSelectClipRgn(DC, Region, RGN_COPY); }

int ExtSelectClipRgn(HDC DC, HRGN Region, int Mode) {
  auto D = DCObject(DC);
  if (!D) return ERROR;
  auto R = RegionObject(Region);
  // A null region with RGN_COPY removes the clipping. A handle that is not null but names no
  // region is an error, so a stale handle can't silently lift the clip.
  if (!R) {
    if (Mode != RGN_COPY || Region) return ERROR;
    D->S.Clip.reset();
    return Complexity(*D);
  }
  // Indexed by Mode - 1, so the order must follow the values of RGN_AND to RGN_DIFF, which run
  // from 1 to 4. When no clip is set, these modes combine with the whole device area.
  static const TRegion::TOp Ops[] = {TRegion::opAnd, TRegion::opOr, TRegion::opXor, TRegion::opDiff};
  if (Mode == RGN_COPY) D->S.Clip = R->Region;
  else if (Mode >= RGN_AND && Mode <= RGN_DIFF) D->S.Clip = TRegion::Combine(ClipOrAll(*D), R->Region, Ops[Mode - 1]);
  else return ERROR;
  return Complexity(*D);
}

// Returns 1 with a copy of the clip region, 0 when none is set, leaving the caller's region as it
// was, and -1 for a bad handle.
int GetClipRgn(HDC DC, HRGN Region) {
  auto D = DCObject(DC);
  auto R = RegionObject(Region);
  if (!D || !R) return -1;
  if (!D->S.Clip) return 0;
  R->Region = *D->S.Clip;
  return 1;
}

int GetClipBox(HDC DC, RECT* Rect) {
  auto D = DCObject(DC);
  if (!D || !Rect) return ERROR;
  TRegion R = D->DrawRegion();
  RECT B = R.Bounds();
  // Takes the device box back to logical coordinates, as DPtoLP does. An empty region gives a zero
  // rectangle without the shift.
  POINT Shift{D->S.WindowOrg.x - D->S.ViewportOrg.x, D->S.WindowOrg.y - D->S.ViewportOrg.y};
  *Rect = R.IsEmpty() ? RECT{} : RectOffset(B, Shift.x, Shift.y);
  return R.Complexity();
}

// The rectangle is logical and the clip region is in device coordinates, hence the conversion.
// Afterwards the context has a clip region of its own even if it had none before.
int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  auto D = DCObject(DC);
  if (!D) return ERROR;
  TRegion C = ClipOrAll(*D);
  C.Intersect(D->ToDevice(RECT{Left, Top, Right, Bottom}));
  D->S.Clip = std::move(C);
  return Complexity(*D);
}

int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  auto D = DCObject(DC);
  if (!D) return ERROR;
  TRegion C = ClipOrAll(*D);
  C.Subtract(D->ToDevice(RECT{Left, Top, Right, Bottom}));
  D->S.Clip = std::move(C);
  return Complexity(*D);
}

int OffsetClipRgn(HDC DC, int DX, int DY) {
  auto D = DCObject(DC);
  if (!D) return ERROR;
  if (D->S.Clip) D->S.Clip->Offset(DX, DY);
  return Complexity(*D);
}

BOOL PtVisible(HDC DC, int X, int Y) {
  auto D = DCObject(DC);
  if (!D) return FALSE;
  POINT P = D->ToDevice(X, Y);
  return D->DrawRegion().Contains(P.x, P.y);
}

BOOL RectVisible(HDC DC, const RECT* Rect) {
  auto D = DCObject(DC);
  if (!D || !Rect) return FALSE;
  return D->DrawRegion().Meets(D->ToDevice(*Rect));
}

// Only SYSRGN is supported. The clip region plays no part: a window gives its visible part moved
// to screen coordinates, a memory context its whole bitmap area.
int GetRandomRgn(HDC DC, HRGN Region, int Which) {
  auto D = DCObject(DC);
  auto R = RegionObject(Region);
  if (!D || !R || Which != SYSRGN) return -1;
  if (D->Memory) {
    R->Region = TRegion(D->DeviceBounds());
    return 1;
  }
  R->Region = D->Visible;
  R->Region.Offset(D->ScreenOrigin.x, D->ScreenOrigin.y);
  return 1;
}
