// The X11 backend. Every top-level window (and every window embedded into a foreign X11
// window) is an X11 window showing its surface; popups are override-redirect, so they have
// no decoration and stay above. Events become the same input the headless tests inject.
#include "platform/system/x11/X11Backend.h"


#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/system/Cursor.h"
#include "platform/system/Displays.h"
#include "platform/system/Input.h"
#include "platform/system/WinKernel.h"
#include "platform/system/x11/X11Test.h"

// X11 last: its macros (None, Bool, Status, ...) must not reach our headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

// Xlib's default handler ends the program on a protocol error. A window of another program can
// vanish at any time, so such errors are swallowed and callers look at the results of their
// requests.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

::Window XidOf(const TWindow& W) { return ::Window(reinterpret_cast<uintptr_t>(W.Native)); }

// X refuses windows of zero width or height, while ours may be empty.
int Clamp1(int V) { return V < 1 ? 1 : V; }

// Extended separates keys that share a virtual key, such as Enter on the main block and on the
// keypad.
struct TKeyMap {
  KeySym Sym;
  int Vk;
  bool Extended;
};

const TKeyMap Keys[] = {
    {XK_Return, VK_RETURN, false},   {XK_KP_Enter, VK_RETURN, true}, {XK_Escape, VK_ESCAPE, false},
    {XK_BackSpace, VK_BACK, false},  {XK_Tab, VK_TAB, false},        {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_space, VK_SPACE, false},     {XK_Left, VK_LEFT, true},       {XK_Right, VK_RIGHT, true},
    {XK_Up, VK_UP, true},            {XK_Down, VK_DOWN, true},       {XK_Home, VK_HOME, true},
    {XK_End, VK_END, true},          {XK_Prior, VK_PRIOR, true},     {XK_Next, VK_NEXT, true},
    {XK_Insert, VK_INSERT, true},    {XK_Delete, VK_DELETE, true},   {XK_Shift_L, VK_SHIFT, false},
    {XK_Shift_R, VK_SHIFT, true},    {XK_Control_L, VK_CONTROL, false}, {XK_Control_R, VK_CONTROL, true},
    {XK_Alt_L, VK_MENU, false},      {XK_Alt_R, VK_MENU, true},      {XK_ISO_Level3_Shift, VK_MENU, true},
    {XK_Menu, VK_APPS, true},        {XK_Super_L, VK_LWIN, true},    {XK_Super_R, VK_RWIN, true},
    {XK_Pause, VK_PAUSE, false},     {XK_Caps_Lock, VK_CAPITAL, false}, {XK_Num_Lock, VK_NUMLOCK, true},
    {XK_KP_Multiply, VK_MULTIPLY, false}, {XK_KP_Add, VK_ADD, false}, {XK_KP_Subtract, VK_SUBTRACT, false},
    {XK_KP_Decimal, VK_DECIMAL, false}, {XK_KP_Divide, VK_DIVIDE, true},
};

// Letters, digits and function keys lie in unbroken runs and are computed: XK_F5 is four past
// XK_F1 and gives VK_F1 + 4. Both letter cases give one code, since a virtual key names the key
// and not the character. The rest is looked up in Keys; on failure Vk stays unset.
bool VirtualKeyOf(KeySym S, int& Vk, bool& Extended) {
  Extended = false;
  if (S >= XK_a && S <= XK_z) return Vk = int('A' + (S - XK_a)), true;
  if (S >= XK_A && S <= XK_Z) return Vk = int('A' + (S - XK_A)), true;
  if (S >= XK_0 && S <= XK_9) return Vk = int('0' + (S - XK_0)), true;
  if (S >= XK_KP_0 && S <= XK_KP_9) return Vk = int(VK_NUMPAD0 + (S - XK_KP_0)), true;
  if (S >= XK_F1 && S <= XK_F12) return Vk = int(VK_F1 + (S - XK_F1)), true;
  for (auto& K : Keys)
    if (K.Sym == S) return Vk = K.Vk, Extended = K.Extended, true;
  return false;
}

unsigned FontCursor(int StockId) {
  switch (StockId) {
    case 32513: return XC_xterm;
    case 32514: return XC_watch;
    case 32515: return XC_crosshair;
    case 32516: return XC_sb_up_arrow;
    case 32642: return XC_bottom_right_corner;
    case 32643: return XC_bottom_left_corner;
    case 32644: return XC_sb_h_double_arrow;
    case 32645: return XC_sb_v_double_arrow;
    case 32646: return XC_fleur;
    case 32648: return XC_X_cursor;
    case 32649: return XC_hand2;
    case 32650: return XC_watch;
    case 32651: return XC_question_arrow;
  }
  // Shapes without a counterpart above appear as the plain arrow.
  return XC_left_ptr;
}

// The resolution the desktop asks programs to use ("Xft.dpi"), else 96.
UINT ResourceDpi(Display* D) {
  // The string is null when no resources have been loaded into the server.
  const char* R = XResourceManagerString(D);
  const char* At = R ? std::strstr(R, "Xft.dpi:") : nullptr;
  if (!At) return 96;
  // Skips the eight characters of "Xft.dpi:"; atoi passes over the blanks after them and gives 0
  // for text that is no number, which the range check turns into 96.
  int Dpi = std::atoi(At + 8);
  return Dpi >= 48 && Dpi <= 960 ? UINT(Dpi) : 96;
}

// The work area the window manager announces (_NET_WORKAREA), else the whole screen.
RECT WorkArea(Display* D, RECT Screen) {
  // With True the atom isn't created, so None means that nobody has announced such a property.
  Atom Prop = XInternAtom(D, "_NET_WORKAREA", True), Type;
  int Format;
  unsigned long Count = 0, After;
  unsigned char* Data = nullptr;
  // Asks for four values, which are the x, y, width and height of the first desktop.
  if (Prop == None || XGetWindowProperty(D, DefaultRootWindow(D), Prop, 0, 4, False, XA_CARDINAL, &Type, &Format, &Count, &After,
                                         &Data) != Success)
    return Screen;
  RECT R = Screen;
  if (Data && Format == 32 && Count >= 4) {
    // Xlib hands out 32-bit property items as an array of long, even where long has 64 bits.
    auto* V = reinterpret_cast<long*>(Data);
    // Position and size become edges: (0, 30, 1920, 1050) gives a bottom of 1080.
    R = RECT{LONG(V[0]), LONG(V[1]), LONG(V[0] + V[2]), LONG(V[1] + V[3])};
  }
  if (Data) XFree(Data);
  return RectEmpty(R) ? Screen : R;
}

// Backend methods and test helpers reach the one display connection under FLock. Code that can run
// window procedures, such as event handling and the WM_GETMINMAXINFO query, is called with the
// lock released, so those procedures can call back into the backend and other threads aren't held
// up.
class TX11Backend : public TBackend {
public:
  explicit TX11Backend(Display* D) : FDisplay(D) {
    FRoot = DefaultRootWindow(D);
    FDelete = XInternAtom(D, "WM_DELETE_WINDOW", False);
    FState = XInternAtom(D, "_NET_WM_STATE", False);
    FAbove = XInternAtom(D, "_NET_WM_STATE_ABOVE", False);
    // The handler applies to the whole process, not just to this display.
    XSetErrorHandler(IgnoreErrors);
    // A held key repeats as presses only, as the platform reports it.
    XkbSetDetectableAutoRepeat(D, True, nullptr);
    TDisplays Ds = DefaultDisplays();
    int W = DisplayWidth(D, DefaultScreen(D)), H = DisplayHeight(D, DefaultScreen(D));
    int Mm = DisplayWidthMM(D, DefaultScreen(D));
    // Pixels per inch from the reported size in millimetres: 2560 pixels over 340 mm give 191.
    // Some screens report no size, and then 96 is used.
    UINT Raw = Mm > 0 ? UINT(W * 25.4 / Mm + 0.5) : 96;
    Ds.ScreenDpi = ResourceDpi(D);
    // The X screen is described as one monitor covering all of it.
    Ds.Monitors = {TMonitorInfo{RECT{0, 0, W, H}, WorkArea(D, RECT{0, 0, W, H}), Ds.ScreenDpi, Raw}};
    SetDisplays(Ds);
    char Blank[1] = {0};
    // One bitmap serves as picture and mask. With its single mask bit clear nothing is drawn,
    // which makes the cursor invisible. The bitmap can be freed once the cursor exists.
    Pixmap P = XCreateBitmapFromData(D, FRoot, Blank, 1, 1);
    XColor C{};
    FInvisible = XCreatePixmapCursor(D, P, P, &C, &C, 0, 0);
    XFreePixmap(D, P);
  }

  const char* Name() const override { return "x11"; }

  void Created(TWindow& W) override {
    std::lock_guard L(FLock);
    // An embedded window is placed by its foreign parent, so WS_POPUP makes no difference there.
    bool Popup = (W.Style & WS_POPUP) && !W.ForeignParent;
    XSetWindowAttributes A{};
    A.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                   EnterWindowMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
    A.override_redirect = Popup;
    // Without a background the server doesn't clear exposed areas first, which would flicker
    // before the surface is drawn.
    A.background_pixmap = None;
    ::Window Parent = W.ForeignParent ? ::Window(W.ForeignParent) : FRoot;
    ::Window X = XCreateWindow(FDisplay, Parent, W.Rect.left, W.Rect.top, unsigned(Clamp1(W.Rect.right - W.Rect.left)),
                               unsigned(Clamp1(W.Rect.bottom - W.Rect.top)), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWEventMask | CWOverrideRedirect | CWBackPixmap, &A);
    // With this protocol the window manager asks for a close by message instead of cutting the
    // connection; Handle turns that into WM_CLOSE.
    XSetWMProtocols(FDisplay, X, &FDelete, 1);
    XStoreName(FDisplay, X, W.Text.c_str());
    // Set before the window is mapped, when a window manager reads it. Override-redirect windows
    // aren't managed, so the property would do nothing for them.
    if ((W.ExStyle & WS_EX_TOPMOST) && !Popup)
      XChangeProperty(FDisplay, X, FState, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&FAbove), 1);
    // ApplyCursor reaches just the windows that exist when it runs, so a new one takes over the
    // current cursor here.
    if (FCursor) XDefineCursor(FDisplay, X, FHidden ? FInvisible : FCursor);
    W.Native = reinterpret_cast<void*>(uintptr_t(X));
    // Events name the X window. The map leads back to a handle and not a pointer, so a late event
    // for a destroyed window finds nothing.
    FWindows[X] = W.Hwnd();
    XFlush(FDisplay);
  }

  void Destroyed(TWindow& W) override {
    std::lock_guard L(FLock);
    ::Window X = XidOf(W);
    if (!X) return;
    // Events still queued for this window find no entry from here on.
    FWindows.erase(X);
    XDestroyWindow(FDisplay, X);
    // A cleared Native makes later calls for this window return early.
    W.Native = nullptr;
    XFlush(FDisplay);
  }

  void Moved(TWindow& W) override {
    std::lock_guard L(FLock);
    if (::Window X = XidOf(W))
      XMoveResizeWindow(FDisplay, X, W.Rect.left, W.Rect.top, unsigned(Clamp1(W.Rect.right - W.Rect.left)),
                        unsigned(Clamp1(W.Rect.bottom - W.Rect.top)));
    XFlush(FDisplay);
  }

  void Shown(TWindow& W, bool Visible) override {
    // Done before the lock is taken, because it sends a message to the window, and before mapping,
    // so the window manager knows the limits when it first places the window. Popups and embedded
    // windows have no window manager to tell.
    if (Visible && !(W.Style & WS_POPUP) && !W.ForeignParent) SizeHints(W);
    std::lock_guard L(FLock);
    ::Window X = XidOf(W);
    if (!X) return;
    if (Visible) XMapRaised(FDisplay, X);
    else XUnmapWindow(FDisplay, X);
    XFlush(FDisplay);
  }

  void Raised(TWindow& W) override {
    std::lock_guard L(FLock);
    if (::Window X = XidOf(W)) XRaiseWindow(FDisplay, X);
  }

  void Iconified(TWindow& W, bool Minimised) override {
    std::lock_guard L(FLock);
    ::Window X = XidOf(W);
    if (!X) return;
    // Iconifying is a request to the window manager; mapping the window again ends that state.
    if (Minimised) XIconifyWindow(FDisplay, X, DefaultScreen(FDisplay));
    else XMapRaised(FDisplay, X);
    XFlush(FDisplay);
  }

  void Shaped(TWindow& W) override {
    std::lock_guard L(FLock);
    ::Window X = XidOf(W);
    if (!X) return;
    if (!W.Shape) {
      // A None mask removes the shape, so the window is a full rectangle again.
      XShapeCombineMask(FDisplay, X, ShapeBounding, 0, 0, None, ShapeSet);
      return;
    }
    std::vector<XRectangle> R;
    for (const RECT& P : W.Shape->Rects())
      R.push_back(XRectangle{static_cast<short>(P.left), static_cast<short>(P.top), static_cast<unsigned short>(P.right - P.left),
                             static_cast<unsigned short>(P.bottom - P.top)});
    // YXBanded promises the server that the rectangles are sorted in bands from top to bottom and
    // left to right, so the region has to deliver them in that order.
    XShapeCombineRectangles(FDisplay, X, ShapeBounding, 0, 0, R.data(), int(R.size()), ShapeSet, YXBanded);
  }

  void Activated(TWindow& W) override {
    std::lock_guard L(FLock);
    ::Window X = XidOf(W);
    XWindowAttributes A;
    // Setting the focus to a window that isn't viewable is an X error. Popups are left out, so the
    // keyboard focus stays with the window they were opened from.
    if (X && XGetWindowAttributes(FDisplay, X, &A) && A.map_state == IsViewable && !A.override_redirect)
      XSetInputFocus(FDisplay, X, RevertToParent, CurrentTime);
  }

  void Titled(TWindow& W) override {
    std::lock_guard L(FLock);
    if (::Window X = XidOf(W)) XStoreName(FDisplay, X, W.Text.c_str());
  }

  void Present(TWindow& W, const TRegion& Area) override {
    std::lock_guard L(FLock);
    ::Window X = XidOf(W);
    if (!X || !W.Surface || !IsShowing(&W)) return;
    // The surface covers the whole window, frame included, so surface and X window coordinates are
    // the same.
    PutArea(X, *W.Surface, Area);
  }

  void SetCursorShape(HCURSOR C) override {
    std::lock_guard L(FLock);
    FCursor = CursorFor(C);
    ApplyCursor();
  }

  void SetCursorVisible(bool Visible) override {
    std::lock_guard L(FLock);
    FHidden = !Visible;
    ApplyCursor();
  }

  bool WarpPointer(int X, int Y) override {
    std::lock_guard L(FLock);
    XWarpPointer(FDisplay, None, FRoot, 0, 0, 0, 0, X, Y);
    XFlush(FDisplay);
    return true;
  }

  bool QueryPointer(POINT& P) override {
    std::lock_guard L(FLock);
    ::Window R, C;
    int RX, RY, WX, WY;
    unsigned M;
    if (!XQueryPointer(FDisplay, FRoot, &R, &C, &RX, &RY, &WX, &WY, &M)) return false;
    P = {RX, RY};
    return true;
  }

  void Grab(TWindow* Top) override {
    std::lock_guard L(FLock);
    // With owner events off, pointer events are reported to this window wherever the pointer is.
    // Handle reads root coordinates, so the positions hold outside the window too.
    if (Top && XidOf(*Top))
      XGrabPointer(FDisplay, XidOf(*Top), False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime);
    else
      XUngrabPointer(FDisplay, CurrentTime);
    XFlush(FDisplay);
  }

  int EventFd() override { return ConnectionNumber(FDisplay); }

  void Pump() override {
    std::vector<XEvent> Events;
    {
      std::lock_guard L(FLock);
      // The queue is drained under the lock and handled after its release, as handling an event
      // may run window procedures.
      while (XPending(FDisplay)) {
        XEvent E;
        XNextEvent(FDisplay, &E);
        Events.push_back(E);
      }
    }
    for (XEvent& E : Events) Handle(E);
  }

  bool IsForeignWindow(uintptr_t Id) override {
    // X ids fit in 32 bits, so a larger value can't be one and is turned down without asking the
    // server.
    if (Id == 0 || Id > 0xFFFFFFFFu) return false;
    std::lock_guard L(FLock);
    XWindowAttributes A;
    // Zero means that there is no such window; the error it raises goes to IgnoreErrors.
    return XGetWindowAttributes(FDisplay, ::Window(Id), &A) != 0;
  }

  bool ForeignOrigin(uintptr_t Id, POINT& P) override {
    std::lock_guard L(FLock);
    int X, Y;
    ::Window Child;
    // P is written on success alone, so WindowScreenOrigin keeps its zero offset when the foreign
    // window is gone.
    if (!XTranslateCoordinates(FDisplay, ::Window(Id), FRoot, 0, 0, &X, &Y, &Child)) return false;
    P = {X, Y};
    return true;
  }

  // Test support (X11Test.h).
  bool ReadPixels(HWND Window, std::vector<uint32_t>& Out, int& Width, int& Height) {
    TWindow* W = WindowOf(Window);
    if (!W) return false;
    TWindow* Root = RootOf(W);
    std::lock_guard L(FLock);
    // Waits until the server has carried out the drawing requests, or the image could show older
    // content.
    XSync(FDisplay, False);
    // A child has no X window, so its client area is read from the root's at this offset.
    POINT O = ClientSurfaceOrigin(W);
    Width = W->Client.right - W->Client.left;
    Height = W->Client.bottom - W->Client.top;
    XImage* I = XGetImage(FDisplay, XidOf(*Root), O.x, O.y, unsigned(Clamp1(Width)), unsigned(Clamp1(Height)), AllPlanes, ZPixmap);
    if (!I) return false;
    // An empty client area gives an empty result, although at least one pixel is fetched to keep
    // the request valid. The mask below drops the top byte, which holds no colour.
    Out.assign(size_t(Width) * size_t(Height), 0);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) Out[size_t(Y) * Width + X] = uint32_t(XGetPixel(I, X, Y)) & 0xFFFFFF;
    XDestroyImage(I);
    return true;
  }

  void FakeMotion(int X, int Y) {
    std::lock_guard L(FLock);
    // The screen number -1 stands for the one the pointer is on.
    XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
    XSync(FDisplay, False);
  }

  void FakeButton(unsigned Button, bool Down) {
    std::lock_guard L(FLock);
    XTestFakeButtonEvent(FDisplay, Button, Down, CurrentTime);
    XSync(FDisplay, False);
  }

  void FakeKey(unsigned long Sym, bool Down) {
    std::lock_guard L(FLock);
    // The server takes key codes, not symbols. A symbol missing from the keyboard layout gives 0
    // and no key is sent.
    KeyCode Code = XKeysymToKeycode(FDisplay, KeySym(Sym));
    if (Code) XTestFakeKeyEvent(FDisplay, Code, Down, CurrentTime);
    XSync(FDisplay, False);
  }

  uintptr_t PlainWindow(int X, int Y, int W, int H) {
    // This window isn't entered in FWindows, so to the rest of the backend it is one it doesn't
    // know. The sync ensures that it exists on the server before its id is returned.
    std::lock_guard L(FLock);
    XSetWindowAttributes A{};
    A.override_redirect = True;
    A.background_pixel = BlackPixel(FDisplay, DefaultScreen(FDisplay));
    ::Window P = XCreateWindow(FDisplay, FRoot, X, Y, unsigned(W), unsigned(H), 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &A);
    XMapRaised(FDisplay, P);
    XSync(FDisplay, False);
    return uintptr_t(P);
  }

  void DestroyPlain(uintptr_t Id) {
    std::lock_guard L(FLock);
    XDestroyWindow(FDisplay, ::Window(Id));
    XSync(FDisplay, False);
  }

  bool HasXTest() {
    std::lock_guard L(FLock);
    int E, B, Major, Minor;
    return XTestQueryExtension(FDisplay, &E, &B, &Major, &Minor);
  }

  void Sync() {
    std::lock_guard L(FLock);
    XSync(FDisplay, False);
  }

private:
  Cursor CursorFor(HCURSOR C) {
    auto Shape = CursorOf(C);
    if (!Shape) return 0;
    // Each cursor is built once per handle and then reused. An unknown handle gives 0, which
    // ApplyCursor takes as no cursor of our own.
    auto It = FCursors.find(C);
    if (It != FCursors.end()) return It->second;
    Cursor X = Shape->StockId ? XCreateFontCursor(FDisplay, FontCursor(Shape->StockId)) : PixmapCursor(*Shape);
    FCursors[C] = X;
    return X;
  }

  // Two colours from a picture: dark pixels black, light ones white, transparent ones out.
  Cursor PixmapCursor(const TCursorShape& S) {
    // Bitmap rows are padded to whole bytes: 17 pixels need (17 + 7) / 8 = 3.
    int Bytes = (S.Width + 7) / 8;
    std::vector<char> Source(size_t(Bytes) * S.Height, 0), Mask(Source.size(), 0);
    for (int Y = 0; Y < S.Height; ++Y)
      for (int X = 0; X < S.Width; ++X) {
        uint32_t P = S.Pixels[size_t(Y) * S.Width + X];
        // The mean of the three channels decides: 0xFF8000 gives (255 + 128 + 0) / 3 = 127 and
        // becomes black, one step more would make it white.
        int Light = int(((P >> 16) & 0xFF) + ((P >> 8) & 0xFF) + (P & 0xFF)) / 3;
        // The lowest bit is the leftmost pixel, so X = 10 sets bit 2 of byte 1.
        char Bit = char(1 << (X % 8));
        if ((P >> 24) >= 128) Mask[size_t(Y) * Bytes + X / 8] |= Bit;
        if (Light < 128) Source[size_t(Y) * Bytes + X / 8] |= Bit;
      }
    Pixmap SP = XCreateBitmapFromData(FDisplay, FRoot, Source.data(), unsigned(S.Width), unsigned(S.Height));
    Pixmap MP = XCreateBitmapFromData(FDisplay, FRoot, Mask.data(), unsigned(S.Width), unsigned(S.Height));
    XColor Black{}, White{};
    White.red = White.green = White.blue = 0xFFFF;
    // Set bits in the source take the first colour, black. Pixels outside the mask stay
    // transparent whatever the source says.
    Cursor C = XCreatePixmapCursor(FDisplay, SP, MP, &Black, &White, unsigned(S.HotX), unsigned(S.HotY));
    XFreePixmap(FDisplay, SP);
    XFreePixmap(FDisplay, MP);
    return C;
  }

  void ApplyCursor() {
    Cursor C = FHidden ? FInvisible : FCursor;
    // X keeps a cursor for each window, so a change has to go to all of them. Without a cursor of
    // its own a window shows its parent's.
    for (auto& [X, H] : FWindows) {
      if (C) XDefineCursor(FDisplay, X, C);
      else XUndefineCursor(FDisplay, X);
    }
    XFlush(FDisplay);
  }

  // Callers hold FLock. It covers the drawing requests and the image that borrows the surface's
  // memory.
  void PutArea(::Window X, TSurface& S, const TRegion& Area) {
    if (S.Width <= 0 || S.Height <= 0) return;
    Visual* V = DefaultVisual(FDisplay, DefaultScreen(FDisplay));
    // The image wraps the surface's buffer without copying it, with rows of Width * 4 bytes.
    XImage* I = XCreateImage(FDisplay, V, unsigned(DefaultDepth(FDisplay, DefaultScreen(FDisplay))), ZPixmap, 0,
                             reinterpret_cast<char*>(S.Pixels.data()), unsigned(S.Width), unsigned(S.Height), 32, S.Width * 4);
    if (!I) return;
    GC G = DefaultGC(FDisplay, DefaultScreen(FDisplay));
    for (const RECT& R : Area.Rects()) {
      // Parts outside the surface would make the image read beyond its pixels.
      RECT C = RectIntersect(R, RECT{0, 0, S.Width, S.Height});
      if (!RectEmpty(C)) XPutImage(FDisplay, X, G, I, C.left, C.top, C.left, C.top, unsigned(C.right - C.left), unsigned(C.bottom - C.top));
    }
    // XDestroyImage frees the data an image points to, so the pointer has to be cleared first.
    I->data = nullptr; // the pixels stay the surface's
    XDestroyImage(I);
    XFlush(FDisplay);
  }

  TWindow* Find(::Window X) {
    std::lock_guard L(FLock);
    auto It = FWindows.find(X);
    return It == FWindows.end() ? nullptr : WindowOf(It->second);
  }

  // Windows belong to their thread, so activation and geometry are changed just for windows of the
  // thread that pumps.
  bool OwnedHere(TWindow* W) { return W && W->ThreadId == GetCurrentThreadId(); }

  void Handle(XEvent& E) {
    TWindow* W = Find(E.xany.window);
    switch (E.type) {
      case Expose:
        if (W && W->Surface) {
          std::lock_guard L(FLock);
          // The surface still holds the picture, so the server's request is met from it without a
          // WM_PAINT.
          PutArea(E.xexpose.window, *W->Surface, TRegion(RECT{E.xexpose.x, E.xexpose.y, E.xexpose.x + E.xexpose.width, E.xexpose.y + E.xexpose.height}));
        }
        break;
      case MotionNotify: InputMouseMove(E.xmotion.x_root, E.xmotion.y_root, 0); break;
      case ButtonPress:
      case ButtonRelease: Button(E.xbutton, E.type == ButtonPress); break;
      case KeyPress:
      case KeyRelease: Key(E.xkey, E.type == KeyPress); break;
      case LeaveNotify:
        // Crossings caused by the start or end of a grab have other modes and don't mean that the
        // pointer moved away. A real one reports a position outside the window, which lets the
        // input layer notice the leave.
        if (E.xcrossing.mode == NotifyNormal) InputMouseMove(E.xcrossing.x_root, E.xcrossing.y_root, 0);
        break;
      case EnterNotify: InputMouseMove(E.xcrossing.x_root, E.xcrossing.y_root, 0); break;
      case ConfigureNotify: Configured(W, E.xconfigure); break;
      case ClientMessage:
        // Posted and not sent, so it also works for a window of another thread and is handled in
        // its message loop.
        if (W && ::Atom(E.xclient.data.l[0]) == FDelete) PostMessage(W->Hwnd(), WM_CLOSE, 0, 0);
        break;
      case FocusIn:
        // A window that is already active isn't activated again when the focus arrives.
        if (OwnedHere(W) && E.xfocus.mode == NotifyNormal && GetActiveWindow() != W->Hwnd()) SetActiveWindow(W->Hwnd());
        break;
      case FocusOut:
        // Focus passing between two of our windows also gives FocusOut. The activation is dropped
        // only when the server says that the focus is at none of them.
        if (OwnedHere(W) && E.xfocus.mode == NotifyNormal && !FocusIsOurs()) SetActiveWindow(nullptr);
        break;
    }
  }

  bool FocusIsOurs() {
    std::lock_guard L(FLock);
    ::Window F;
    int Revert;
    XGetInputFocus(FDisplay, &F, &Revert);
    return FWindows.count(F) != 0;
  }

  void Button(const XButtonEvent& B, bool Down) {
    // The pointer goes to the event's position first, so the click lands there even if no motion
    // was reported before it.
    InputMouseMove(B.x_root, B.y_root, 0);
    switch (B.button) {
      case Button1: InputMouseButton(VK_LBUTTON, Down, 0); break;
      case Button2: InputMouseButton(VK_MBUTTON, Down, 0); break;
      case Button3: InputMouseButton(VK_RBUTTON, Down, 0); break;
      case 4:
      case 5:
        // X reports each wheel notch as a press and release of button 4 or 5. Counting the press
        // alone keeps one notch from scrolling twice.
        if (Down) InputWheel(B.button == 4 ? WHEEL_DELTA : -WHEEL_DELTA, false);
        break;
      case 6:
      case 7:
        // Buttons 6 and 7 are the horizontal wheel, with 7, to the right, as the positive
        // direction.
        if (Down) InputWheel(B.button == 7 ? WHEEL_DELTA : -WHEEL_DELTA, true);
        break;
      case 8: InputMouseButton(VK_XBUTTON1, Down, 0); break;
      case 9: InputMouseButton(VK_XBUTTON2, Down, 0); break;
    }
  }

  void Key(XKeyEvent& K, bool Down) {
    char Text[8] = {};
    KeySym Sym = 0;
    int N;
    {
      std::lock_guard L(FLock);
      N = XLookupString(&K, Text, sizeof Text, &Sym, nullptr);
    }
    int Vk;
    bool Extended;
    // The symbol has the modifiers applied: Shift+1 gives an exclamation mark, which has no
    // virtual key. The symbol at index 0 is the key without Shift, here 1, and that one is found.
    // Keys unknown both ways are dropped.
    if (!VirtualKeyOf(Sym, Vk, Extended)) {
      KeySym Lower;
      {
        std::lock_guard L(FLock);
        Lower = XLookupKeysym(&K, 0);
      }
      if (!VirtualKeyOf(Lower, Vk, Extended)) return;
    }
    // One byte is taken as the character, more or none gives 0. The cast through uint8_t keeps
    // 0xE9 at 233 instead of a sign-extended value.
    uint32_t Char = N == 1 ? uint32_t(uint8_t(Text[0])) : 0;
    InputKey(Vk, Down, Extended, Char);
  }

  // The window's tracking sizes (WM_GETMINMAXINFO) become the window manager's size limits.
  void SizeHints(TWindow& W) {
    RECT V = VirtualScreen();
    MINMAXINFO M;
    // These defaults hold for a window that doesn't answer the message: from one pixel up to the
    // size of the virtual screen.
    M.ptMinTrackSize = {1, 1};
    M.ptMaxTrackSize = {V.right - V.left, V.bottom - V.top};
    M.ptMaxSize = M.ptMaxTrackSize;
    SendMessage(W.Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&M));
    std::lock_guard L(FLock);
    ::Window X = XidOf(W);
    // The handler has run by now and may have removed the native window.
    if (!X) return;
    XSizeHints H{};
    H.flags = PMinSize | PMaxSize;
    H.min_width = std::max(1, int(M.ptMinTrackSize.x));
    H.min_height = std::max(1, int(M.ptMinTrackSize.y));
    // The maximum is raised to the minimum if needed: limits of 200 and 150 become 200 and 200.
    H.max_width = std::max(H.min_width, int(M.ptMaxTrackSize.x));
    H.max_height = std::max(H.min_height, int(M.ptMaxTrackSize.y));
    XSetWMNormalHints(FDisplay, X, &H);
  }

  // The window manager moved or resized a window: the window follows.
  void Configured(TWindow* W, const XConfigureEvent& C) {
    // An embedded window keeps its rectangle relative to the foreign parent, while the position
    // worked out below is relative to the screen.
    if (!OwnedHere(W) || W->ForeignParent) return;
    int X = C.x, Y = C.y;
    {
      std::lock_guard L(FLock);
      ::Window Child;
      // Window managers often put a window into a frame of their own, and the event's position is
      // then relative to that frame. Translating the corner gives the screen position.
      XTranslateCoordinates(FDisplay, C.window, FRoot, 0, 0, &X, &Y, &Child);
    }
    // Our own moves come back as this event too. Stopping at equal rectangles keeps the window and
    // the server from answering each other endlessly.
    if (X == W->Rect.left && Y == W->Rect.top && C.width == W->Rect.right - W->Rect.left && C.height == W->Rect.bottom - W->Rect.top)
      return;
    SetWindowPos(W->Hwnd(), nullptr, X, Y, C.width, C.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  Display* FDisplay;
  ::Window FRoot;
  ::Atom FDelete, FState, FAbove;
  // Guards the display connection, the two maps and the cursor state. A thread that holds it may
  // take it again.
  std::recursive_mutex FLock;
  std::map<::Window, HWND> FWindows;
  std::map<HCURSOR, Cursor> FCursors;
  Cursor FCursor = 0;
  Cursor FInvisible = 0;
  bool FHidden = false;
};

// The name decides whether the cast is valid. Under another backend the result is null, and the
// functions below then do nothing or report failure.
TX11Backend* X11() {
  return std::strcmp(Backend().Name(), "x11") == 0 ? static_cast<TX11Backend*>(&Backend()) : nullptr;
}

} // namespace

std::unique_ptr<TBackend> CreateX11Backend() {
  // Has to come before any other Xlib call, since several threads use the connection.
  XInitThreads();
  Display* D = XOpenDisplay(nullptr);
  // Null tells the caller that no X server can be reached.
  if (!D) return nullptr;
  return std::make_unique<TX11Backend>(D);
}

bool X11Active() { return X11() != nullptr; }

bool X11ReadWindowPixels(HWND Window, std::vector<uint32_t>& Pixels, int& Width, int& Height) {
  TX11Backend* B = X11();
  return B && B->ReadPixels(Window, Pixels, Width, Height);
}

bool X11CanSendInput() { return X11() && X11()->HasXTest(); }

void X11SendPointerMove(int X, int Y) {
  if (TX11Backend* B = X11()) B->FakeMotion(X, Y);
}

void X11SendButton(int Button, bool Down) {
  TX11Backend* B = X11();
  if (!B) return;
  // The inverse of the mapping in Button; any other value counts as the left button.
  unsigned XButton = Button == VK_RBUTTON ? 3 : Button == VK_MBUTTON ? 2 : Button == VK_XBUTTON1 ? 8 : Button == VK_XBUTTON2 ? 9 : 1;
  B->FakeButton(XButton, Down);
}

void X11SendWheel(int Notches) {
  TX11Backend* B = X11();
  // Every notch is one press and release: -3 sends button 5 three times, 0 sends nothing.
  for (int I = 0; B && I < (Notches < 0 ? -Notches : Notches); ++I) {
    B->FakeButton(Notches > 0 ? 4 : 5, true);
    B->FakeButton(Notches > 0 ? 4 : 5, false);
  }
}

void X11SendKey(int VirtualKey, bool Down) {
  TX11Backend* B = X11();
  if (!B) return;
  unsigned long Sym = 0;
  // The lower-case symbol names the key itself, so no Shift is implied; an upper-case letter needs
  // a separate Shift press.
  if (VirtualKey >= 'A' && VirtualKey <= 'Z') Sym = XK_a + unsigned(VirtualKey - 'A');
  else if (VirtualKey >= '0' && VirtualKey <= '9') Sym = XK_0 + unsigned(VirtualKey - '0');
  else
    for (auto& K : Keys)
      if (K.Vk == VirtualKey && !K.Extended) Sym = K.Sym;
  if (Sym) B->FakeKey(Sym, Down);
}

void X11Sync() {
  if (TX11Backend* B = X11()) B->Sync();
}

uintptr_t X11CreatePlainWindow(int X, int Y, int Width, int Height) {
  TX11Backend* B = X11();
  return B ? B->PlainWindow(X, Y, Width, Height) : 0;
}

void X11DestroyPlainWindow(uintptr_t Id) {
  if (TX11Backend* B = X11()) B->DestroyPlain(Id);
}
