// Window classes, window records, creation and destruction, window data and the tree.
#include "platform/system/Window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "platform/system/Backend.h"
#include "platform/system/Input.h"
#include "platform/system/MessageQueue.h"
#include "platform/system/WinKernel.h"

namespace {

// Never destroyed: timer threads may still post to windows while the process exits.
THandleTable<TWindow>& Windows() {
  static auto* T = new THandleTable<TWindow>(THandleKind::Window);
  return *T;
}

// Keys are lower-cased names, so lookups ignore case. Each window also holds a shared pointer to
// its class record.
std::map<std::string, std::shared_ptr<TWindowClass>>& Classes() {
  static std::map<std::string, std::shared_ptr<TWindowClass>> C;
  return C;
}

// Message-only windows are kept apart from the top-level list, so enumeration and sibling lookups
// do not reach them.
std::vector<TWindow*>& MessageWindows() {
  static std::vector<TWindow*> M;
  return M;
}

// Null becomes an empty string. The cast matters because tolower is undefined for negative char
// values.
std::string Lower(const char* S) {
  std::string R = S ? S : "";
  for (char& C : R) C = char(std::tolower((unsigned char)C));
  return R;
}

// Must choose the same list as Link, so Parent and MessageOnly have to keep their values while the
// window is linked.
void Unlink(TWindow* W) {
  auto Drop = [W](std::vector<TWindow*>& V) { V.erase(std::remove(V.begin(), V.end(), W), V.end()); };
  if (W->Parent) Drop(W->Parent->Children);
  else if (W->MessageOnly) Drop(MessageWindows());
  else Drop(TopLevelWindows());
}

// New top-level windows go to the top of their group (topmost or not).
void LinkTopLevel(TWindow* W) {
  auto& T = TopLevelWindows();
  auto It = T.begin();
  // With topmost A and B above plain C, a new plain window D gives A, B, D, C, while a new topmost
  // one goes in front of A.
  if (!(W->ExStyle & WS_EX_TOPMOST))
    while (It != T.end() && ((*It)->ExStyle & WS_EX_TOPMOST)) ++It;
  T.insert(It, W);
}

// The front of a list is the top of the stacking order, so a new child starts above its siblings.
void Link(TWindow* W) {
  if (W->Parent) W->Parent->Children.insert(W->Parent->Children.begin(), W);
  else if (W->MessageOnly) MessageWindows().push_back(W);
  else LinkTopLevel(W);
}

// ResolveParent fills in at most one of these. All defaults mean a top-level window without an
// owner.
struct TCreateParent {
  TWindow* Parent = nullptr;
  HWND Owner = nullptr;
  uintptr_t Foreign = 0;
  bool MessageOnly = false;
};

bool ResolveParent(HWND Parent, DWORD Style, TCreateParent& Out) {
  if (Parent == HWND_MESSAGE) {
    Out.MessageOnly = true;
    return true;
  }
  if (!Parent) return !(Style & WS_CHILD);
  if (TWindow* P = WindowOf(Parent)) {
    // A non-child window is owned by the root of the given window. Passing a button inside a
    // dialog makes the dialog the owner.
    if (Style & WS_CHILD) Out.Parent = P;
    else Out.Owner = RootOf(P)->Hwnd();
    return true;
  }
  // The handle is not one of ours, but the backend may know it as a window from outside. Only
  // child windows may attach to one.
  if ((Style & WS_CHILD) && Backend().IsForeignWindow(uintptr_t(Parent))) {
    Out.Foreign = uintptr_t(Parent);
    return true;
  }
  return false;
}

int DefaultPosition(int V, int Fallback) { return V == CW_USEDEFAULT ? Fallback : V; }

void DestroyTree(TWindow* W);

// Handles are collected first because each DestroyWindow call changes the top-level list and may
// take further windows with it.
void DestroyOwned(TWindow* W) {
  std::vector<HWND> Owned;
  for (TWindow* T : TopLevelWindows())
    if (T->Owner == W->Hwnd()) Owned.push_back(T->Hwnd());
  for (HWND H : Owned) DestroyWindow(H);
}

// The window hears WM_DESTROY before its children do and WM_NCDESTROY after they are gone. Its
// handle still resolves during both messages.
void DestroyTree(TWindow* W) {
  // Makes a nested DestroyWindow on this window return at once instead of starting a second
  // teardown.
  W->Destroying = true;
  CallProc(W, WM_DESTROY, 0, 0);
  std::vector<HWND> Kids;
  for (TWindow* C : W->Children) Kids.push_back(C->Hwnd());
  // Each handle is looked up again, since one child's procedure may already have destroyed a
  // sibling.
  for (HWND H : Kids)
    if (TWindow* C = WindowOf(H)) DestroyTree(C);
  CallProc(W, WM_NCDESTROY, 0, 0);
  // The lists hold raw pointers, so the window must leave them before its record can be freed.
  Unlink(W);
  RemoveWindowTimers(W->Hwnd());
  if (W->IsTopLevel() || W->ForeignParent) Backend().Destroyed(*W);
  W->Surface.reset();
  W->Destroyed = true;
  --W->Class->Windows;
  // Drops the table's reference, which may free the record, so W must not be used after this.
  Windows().Remove(W->Hwnd());
}

} // namespace

// The result is borrowed. Any call that runs a window procedure may destroy the window, so look
// the handle up again afterwards or hold a WindowRef.
TWindow* WindowOf(HWND Window) {
  if (HandleKindOf(Window) != THandleKind::Window) return nullptr;
  auto W = Windows().Get(Window);
  return W && !W->Destroyed ? W.get() : nullptr;
}

std::shared_ptr<TWindow> WindowRef(HWND Window) {
  auto W = Windows().Get(Window);
  return W && !W->Destroyed ? W : nullptr;
}

std::vector<TWindow*>& TopLevelWindows() {
  static std::vector<TWindow*> T;
  return T;
}

// Follows parents only, never owners. Null gives null.
TWindow* RootOf(TWindow* W) {
  while (W && W->Parent) W = W->Parent;
  return W;
}

// One hidden ancestor is enough to hide a window, even if its own style says visible.
bool IsShowing(const TWindow* W) {
  for (; W; W = W->Parent)
    if (!(W->Style & WS_VISIBLE)) return false;
  return true;
}

// Looks at the window's own style only; a disabled parent is not considered.
bool IsEnabled(const TWindow* W) { return W && !(W->Style & WS_DISABLED); }

// Runs the procedure directly on the calling thread, bypassing the queue. Hooks see the message
// first, and what they return is ignored.
LRESULT CallProc(TWindow* W, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!W || !W->Proc) return 0;
  CWPSTRUCT C{LParam, WParam, Message, W->Hwnd()};
  RunHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&C));
  auto Keep = WindowRef(W->Hwnd()); // the procedure may destroy the window
  return W->Proc(W->Hwnd(), Message, WParam, LParam);
}

ATOM RegisterClass(const WNDCLASS* Class) {
  if (!Class || !Class->lpszClassName || !Class->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string Key = Lower(Class->lpszClassName);
  if (Classes().count(Key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto C = std::make_shared<TWindowClass>();
  C->Name = Class->lpszClassName;
  C->Class = *Class;
  C->MenuName = Class->lpszMenuName ? Class->lpszMenuName : "";
  // The copied structure still points at the caller's strings. It is redirected to the record's
  // own copies so that the caller may free theirs.
  C->Class.lpszClassName = C->Name.c_str();
  C->Class.lpszMenuName = Class->lpszMenuName ? C->MenuName.c_str() : nullptr;
  Classes()[Key] = C;
  return ATOM(0xC000 + Classes().size());
}

BOOL UnregisterClass(const char* ClassName, HINSTANCE) {
  auto It = Classes().find(Lower(ClassName));
  if (It == Classes().end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // CreateWindowEx raises this count and DestroyTree lowers it, so a class can go only after its
  // last window.
  if (It->second->Windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  Classes().erase(It);
  return TRUE;
}

// The name pointers in the result belong to the class record and last only as long as it does.
BOOL GetClassInfo(HINSTANCE, const char* ClassName, WNDCLASS* Class) {
  auto It = Classes().find(Lower(ClassName));
  if (It == Classes().end() || !Class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *Class = It->second->Class;
  return TRUE;
}

int GetClassName(HWND Window, char* Buffer, int MaxCount) {
  TWindow* W = WindowOf(Window);
  if (!W || !Buffer || MaxCount <= 0) return 0;
  // Leaves room for the terminator: "Button" with MaxCount 4 copies "But" and returns 3.
  int N = std::min(int(W->Class->Name.size()), MaxCount - 1);
  std::memcpy(Buffer, W->Class->Name.data(), size_t(N));
  Buffer[N] = 0;
  return N;
}

HWND CreateWindowEx(DWORD ExStyle, const char* ClassName, const char* WindowName, DWORD Style, int X, int Y,
                    int Width, int Height, HWND Parent, void* Menu, HINSTANCE Instance, void* Param) {
  auto Class = Classes().find(Lower(ClassName));
  if (Class == Classes().end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  TCreateParent P;
  if (!ResolveParent(Parent, Style, P)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto W = std::make_shared<TWindow>();
  W->Class = Class->second;
  W->Proc = W->Class->Class.lpfnWndProc;
  // The window stays hidden while its creation messages run. ShowWindow at the end makes it
  // visible if the caller asked for that.
  W->Style = Style & ~WS_VISIBLE;
  W->ExStyle = ExStyle;
  W->Parent = P.Parent;
  W->Owner = P.Owner;
  W->ForeignParent = P.Foreign;
  W->MessageOnly = P.MessageOnly;
  W->Instance = Instance;
  W->Text = WindowName ? WindowName : "";
  // For a child, the Menu argument carries its numeric id rather than a menu.
  W->Id = (Style & WS_CHILD) ? LONG_PTR(reinterpret_cast<uintptr_t>(Menu)) : 0;
  W->Extra.assign(size_t(std::max(0, W->Class->Class.cbWndExtra)), 0);
  W->Queue = ThisQueueRef();
  W->ThreadId = GetCurrentThreadId();
  X = DefaultPosition(X, 100);
  Y = DefaultPosition(Y, 100);
  // Defaults are replaced before clamping, so a negative size becomes 0. A default X with width
  // 200 spans 100 to 300.
  Width = std::max(0, DefaultPosition(Width, 640));
  Height = std::max(0, DefaultPosition(Height, 480));
  W->Rect = {X, Y, X + Width, Y + Height};
  W->Client = {0, 0, Width, Height};
  W->NormalRect = W->Rect;
  // Counted before any message is sent, because the failure path goes through DestroyTree, which
  // subtracts one again.
  ++W->Class->Windows;
  // The handle must be in the table before linking and messaging, since both the lists and the
  // procedures work through it.
  HWND H = reinterpret_cast<HWND>(Windows().Add(W));
  TWindow* Raw = W.get();
  Link(Raw);
  // Children of our own windows get no surface; only windows the backend has to present receive
  // one.
  if (Raw->IsTopLevel() || Raw->ForeignParent) {
    Raw->Surface = std::make_shared<TSurface>();
    Raw->Surface->Window = H;
    ResizeSurface(Raw);
    Backend().Created(*Raw);
  }
  // Carries the caller's original style and parent, but the position and size after defaults were
  // applied.
  CREATESTRUCT CS{Param, Instance, Menu, Parent, Height, Width, Y, X, LONG(Style), WindowName, ClassName, ExStyle};
  // The procedure may have destroyed the window itself before refusing, so the handle is checked
  // first.
  auto Fail = [&] {
    if (WindowOf(H)) DestroyWindow(H);
    return nullptr;
  };
  if (!CallProc(Raw, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&CS))) return Fail();
  RecalcClient(Raw);
  // WM_NCCREATE refuses with 0, WM_CREATE with -1. The local shared pointer keeps Raw readable
  // even if a handler destroyed the window.
  if (!WindowOf(H) || CallProc(Raw, WM_CREATE, 0, reinterpret_cast<LPARAM>(&CS)) == -1) return Fail();
  if (!WindowOf(H)) return nullptr;
  CallProc(Raw, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(Raw->Client.right - Raw->Client.left), WORD(Raw->Client.bottom - Raw->Client.top)));
  // Client is relative to the window rectangle: a window at x 100 with a client offset of 4
  // reports 104.
  POINT CO{Raw->Rect.left + Raw->Client.left, Raw->Rect.top + Raw->Client.top};
  CallProc(Raw, WM_MOVE, 0, PointToLParam(CO.x, CO.y));
  if (WindowOf(H) && (Style & WS_VISIBLE)) ShowWindow(H, SW_SHOW);
  return WindowOf(H) ? H : nullptr;
}

BOOL DestroyWindow(HWND Window) {
  TWindow* W = WindowOf(Window);
  // A window already being destroyed counts as success, an unknown handle as failure.
  if (!W || W->Destroying) return W ? TRUE : FALSE;
  if (W->ThreadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Owned windows go first, then this one is hidden and loses its input state while it is still
  // linked and its handle resolves.
  DestroyOwned(W);
  if (IsShowing(W) && !W->MessageOnly) HideForDestroy(W);
  ForgetInputOf(W);
  DestroyTree(W);
  return TRUE;
}

BOOL IsWindow(HWND Window) { return WindowOf(Window) ? TRUE : FALSE; }

LRESULT CallWindowProc(WNDPROC Proc, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return Proc ? Proc(Window, Message, WParam, LParam) : 0;
}

DWORD GetWindowThreadProcessId(HWND Window, DWORD* ProcessId) {
  auto W = WindowRef(Window);
  if (!W) return 0;
  if (ProcessId) *ProcessId = GetCurrentProcessId();
  return W->ThreadId;
}

LONG_PTR GetWindowLongPtr(HWND Window, int Index) {
  TWindow* W = WindowOf(Window);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (Index) {
    case GWL_STYLE: return LONG_PTR(W->Style);
    case GWL_EXSTYLE: return LONG_PTR(W->ExStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(W->Proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(W->Instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(W->Parent ? W->Parent->Hwnd() : W->Owner);
    case GWLP_ID: return W->Id;
    case GWLP_USERDATA: return W->UserData;
  }
  // Non-negative indexes are byte offsets into the extra data. With 16 extra bytes and an 8-byte
  // LONG_PTR, offset 8 fits and 9 does not. Copying with memcpy permits unaligned offsets.
  if (Index >= 0 && size_t(Index) + sizeof(LONG_PTR) <= W->Extra.size()) {
    LONG_PTR V;
    std::memcpy(&V, W->Extra.data() + Index, sizeof V);
    return V;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

namespace {

LONG_PTR SetStyle(TWindow* W, int Index, LONG_PTR Value) {
  DWORD& Field = Index == GWL_STYLE ? W->Style : W->ExStyle;
  DWORD Old = Field;
  struct {
    DWORD Old, New;
  } Change{Old, DWORD(Value)};
  // The procedure may edit Change.New here, so the value is read back only after the call.
  CallProc(W, WM_STYLECHANGING, WPARAM(Index), reinterpret_cast<LPARAM>(&Change));
  // Visibility is changed by showing, not by the style word.
  DWORD New = Change.New;
  // Takes the visible bit from the old style, so setting a style can neither show nor hide a
  // window.
  if (Index == GWL_STYLE) New = (New & ~WS_VISIBLE) | (Old & WS_VISIBLE);
  Field = New;
  Change.New = New;
  CallProc(W, WM_STYLECHANGED, WPARAM(Index), reinterpret_cast<LPARAM>(&Change));
  return LONG_PTR(Old);
}

} // namespace

LONG_PTR SetWindowLongPtr(HWND Window, int Index, LONG_PTR Value) {
  TWindow* W = WindowOf(Window);
  if (!W) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (Index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: return SetStyle(W, Index, Value);
    // Returns the previous procedure, which a subclass can pass to CallWindowProc to chain.
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(std::exchange(W->Proc, reinterpret_cast<WNDPROC>(Value)));
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(std::exchange(W->Instance, reinterpret_cast<HINSTANCE>(Value)));
    case GWLP_HWNDPARENT:
      // Only the owner can be changed this way; a window with a parent is left as it is.
      if (W->Parent) return 0;
      return reinterpret_cast<LONG_PTR>(std::exchange(W->Owner, reinterpret_cast<HWND>(Value)));
    case GWLP_ID: return std::exchange(W->Id, Value);
    case GWLP_USERDATA: return std::exchange(W->UserData, Value);
  }
  if (Index >= 0 && size_t(Index) + sizeof(LONG_PTR) <= W->Extra.size()) {
    LONG_PTR Old;
    std::memcpy(&Old, W->Extra.data() + Index, sizeof Old);
    std::memcpy(W->Extra.data() + Index, &Value, sizeof Value);
    return Old;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

// Replaces any value stored under the same name. Destroying the window does not release the data,
// so the caller must.
BOOL SetProp(HWND Window, const char* Name, HANDLE Data) {
  TWindow* W = WindowOf(Window);
  if (!W || !Name) return FALSE;
  W->Props[Name] = Data;
  return TRUE;
}

HANDLE GetProp(HWND Window, const char* Name) {
  TWindow* W = WindowOf(Window);
  if (!W || !Name) return nullptr;
  auto It = W->Props.find(Name);
  return It == W->Props.end() ? nullptr : It->second;
}

HANDLE RemoveProp(HWND Window, const char* Name) {
  TWindow* W = WindowOf(Window);
  if (!W || !Name) return nullptr;
  auto It = W->Props.find(Name);
  if (It == W->Props.end()) return nullptr;
  HANDLE D = It->second;
  W->Props.erase(It);
  return D;
}

BOOL SetWindowText(HWND Window, const char* Text) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  return SendMessage(Window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text ? Text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND Window, char* Buffer, int MaxCount) {
  if (!Buffer || MaxCount <= 0) return 0;
  // Terminated up front so that a bad handle leaves an empty string.
  Buffer[0] = 0;
  if (!WindowOf(Window)) return 0;
  return int(SendMessage(Window, WM_GETTEXT, WPARAM(MaxCount), reinterpret_cast<LPARAM>(Buffer)));
}

int GetWindowTextLength(HWND Window) {
  return WindowOf(Window) ? int(SendMessage(Window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Falls back to the owner for top-level windows, unlike GetAncestor with GA_PARENT.
HWND GetParent(HWND Window) {
  TWindow* W = WindowOf(Window);
  if (!W) return nullptr;
  if (W->Parent) return W->Parent->Hwnd();
  if (W->ForeignParent) return reinterpret_cast<HWND>(W->ForeignParent);
  return W->Owner;
}

HWND GetAncestor(HWND Window, UINT Flags) {
  TWindow* W = WindowOf(Window);
  if (!W) return nullptr;
  switch (Flags) {
    case GA_PARENT: return W->Parent ? W->Parent->Hwnd() : nullptr;
    case GA_ROOT: return RootOf(W)->Hwnd();
    case GA_ROOTOWNER: {
      TWindow* R = RootOf(W);
      while (TWindow* O = WindowOf(R->Owner)) R = RootOf(O);
      return R->Hwnd();
    }
  }
  return nullptr;
}

HWND GetWindow(HWND Window, UINT Command) {
  TWindow* W = WindowOf(Window);
  if (!W) return nullptr;
  if (Command == GW_CHILD) return W->Children.empty() ? nullptr : W->Children.front()->Hwnd();
  if (Command == GW_OWNER) return W->Parent ? nullptr : W->Owner;
  const std::vector<TWindow*>& Siblings = W->Parent ? W->Parent->Children : TopLevelWindows();
  auto It = std::find(Siblings.begin(), Siblings.end(), W);
  // Reached for message-only windows, which are in neither list.
  if (It == Siblings.end()) return nullptr;
  switch (Command) {
    case GW_HWNDFIRST: return Siblings.front()->Hwnd();
    case GW_HWNDLAST: return Siblings.back()->Hwnd();
    case GW_HWNDNEXT: return It + 1 == Siblings.end() ? nullptr : (*(It + 1))->Hwnd();
    case GW_HWNDPREV: return It == Siblings.begin() ? nullptr : (*(It - 1))->Hwnd();
  }
  return nullptr;
}

HWND GetTopWindow(HWND Window) {
  if (!Window) return TopLevelWindows().empty() ? nullptr : TopLevelWindows().front()->Hwnd();
  return GetWindow(Window, GW_CHILD);
}

BOOL IsChild(HWND Parent, HWND Window) {
  TWindow* P = WindowOf(Parent);
  TWindow* W = WindowOf(Window);
  // Starts at the parent, so a window is not its own child.
  for (W = W ? W->Parent : nullptr; W; W = W->Parent)
    if (W == P) return TRUE;
  return FALSE;
}

// Null stands for the desktop; GetTopWindow and EnumChildWindows treat it as the list of top-level
// windows.
HWND GetDesktopWindow() { return nullptr; }

namespace {

// Works from a snapshot of handles because the callback may create or destroy windows. Windows
// that vanish are skipped, new siblings are not visited, and a false result stops every level.
bool EnumList(const std::vector<TWindow*>& List, bool Deep, WNDENUMPROC Proc, LPARAM LParam) {
  std::vector<HWND> Handles;
  for (TWindow* W : List) Handles.push_back(W->Hwnd());
  for (HWND H : Handles) {
    TWindow* W = WindowOf(H);
    if (!W) continue;
    if (!Proc(H, LParam)) return false;
    // Looked up again because the callback may have destroyed this window, and its child list with
    // it.
    if (Deep && (W = WindowOf(H)) && !EnumList(W->Children, true, Proc, LParam)) return false;
  }
  return true;
}

} // namespace

BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Proc, LPARAM LParam) {
  TWindow* P = WindowOf(Parent);
  if (!Proc) return FALSE;
  // A parent that does not resolve, null included, enumerates all top-level windows and their
  // descendants.
  return EnumList(P ? P->Children : TopLevelWindows(), true, Proc, LParam) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC Proc, LPARAM LParam) {
  return Proc && EnumList(TopLevelWindows(), false, Proc, LParam) ? TRUE : FALSE;
}

BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Proc, LPARAM LParam) {
  if (!Proc) return FALSE;
  std::vector<TWindow*> Mine;
  for (TWindow* W : TopLevelWindows())
    if (W->ThreadId == ThreadId) Mine.push_back(W);
  return EnumList(Mine, false, Proc, LParam) ? TRUE : FALSE;
}
