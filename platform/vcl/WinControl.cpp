// TWinControl: a control with a window of the window system; routes mouse messages to its
// window-less children, paints them, aligns its children and handles keys and focus.
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {
// Kept to the end of the process, as windows may outlive every other static object.
std::unordered_map<HWND, TWinControl*>& WindowMap() {
  static auto* Map = new std::unordered_map<HWND, TWinControl*>;
  return *Map;
}
// Names of the window classes registered here, kept so that DoneClassLibrary can unregister them.
std::vector<String>& ClassNames() {
  static auto* Names = new std::vector<String>;
  return *Names;
}
// Windows that belong to no control in WindowMap but must still be destroyed by DoneClassLibrary.
std::vector<HWND>& LibraryWindows() {
  static auto* Windows = new std::vector<HWND>;
  return *Windows;
}
// Only its address is used: it becomes part of each window class name, so two copies of this code
// in one process do not share classes.
const char GLibraryTag = 0;
TWinControl* GCreating = nullptr; // the control whose window is being created
} // namespace

// Returns the full name even when registration fails; the failure then shows up when a window of
// that class cannot be created.
String RegisterWindowClass(const String& Name, uint32_t Style, WNDPROC Proc) {
  String Full = Format("%s.%p", Name.c_str(), static_cast<const void*>(&GLibraryTag));
  WNDCLASS Existing;
  // A class that exists already keeps its first style and window procedure, and the arguments of
  // this call are ignored. Controls that need another class style therefore need another name.
  if (GetClassInfo(nullptr, Full.c_str(), &Existing)) return Full;
  WNDCLASS Class;
  Class.style = Style;
  Class.lpfnWndProc = Proc;
  Class.lpszClassName = Full.c_str();
  if (RegisterClass(&Class)) ClassNames().push_back(Full);
  return Full;
}

void AddLibraryWindow(HWND Wnd) { LibraryWindows().push_back(Wnd); }

void RemoveLibraryWindow(HWND Wnd) {
  auto& L = LibraryWindows();
  L.erase(std::remove(L.begin(), L.end(), Wnd), L.end());
}

void DetachApplicationIdle(); // Application.cpp

// The order matters: idle handling and the mouse state go first, then the windows, and the window
// classes last, since a class cannot be unregistered while windows of it exist.
void DoneClassLibrary() {
  DetachApplicationIdle();
  SetCaptureControl(nullptr);
  SetMouseControl(nullptr);
  // Controls keep their objects; their windows go without reaching them any more.
  std::vector<HWND> Windows;
  // Handles are copied out and the map is cleared before anything is destroyed. InitWndProc then
  // finds no control for the closing messages and hands them to DefWindowProc.
  for (auto& [W, C] : WindowMap()) Windows.push_back(W);
  WindowMap().clear();
  for (HWND W : LibraryWindows()) Windows.push_back(W);
  LibraryWindows().clear();
  // Destroying a window takes its child windows with it, so a later handle in the list may already
  // be dead.
  for (HWND W : Windows)
    if (IsWindow(W)) DestroyWindow(W);
  for (const String& N : ClassNames()) UnregisterClass(N.c_str(), nullptr);
  ClassNames().clear();
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
  auto It = WindowMap().find(Wnd);
  return It == WindowMap().end() ? nullptr : It->second;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FPadding(new TPadding(this)) {}

// The control has no owner, so the caller must delete it. No window is made yet; that happens when
// Handle() is first called.
TWinControl* TWinControl::CreateParented(HWND ParentWindow) {
  auto* C = new TWinControl(nullptr);
  C->SetParentWindow(ParentWindow);
  return C;
}

// The children go before the window, and each windowed child's destructor calls RemoveControl,
// which takes it out of the list. The loops below depend on that removal to end.
TWinControl::~TWinControl() {
  Destroying();
  if (FParent) FParent->RemoveControl(this);
  // Children go with their parent, whoever owns them.
  while (!FControls.empty()) delete FControls.back();
  while (!FWinControls.empty()) delete FWinControls.back();
  DestroyHandle();
}

// --- window ----------------------------------------------------------------------------------

HWND TWinControl::Handle() {
  // Asking for the handle creates the window when there is none, so this can throw and can create
  // parent windows as well.
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // Creating the parent's window also creates those of its windowed children, this one included.
  // CreateHandle then finds FHandle set and returns at once.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

// Collects what the window is created with from the current fields. Later changes to the caption,
// bounds or state must reach an existing window by other calls or through RecreateWnd.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = Text();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  // Keeps the parent from painting over the areas of its child windows.
  if (ControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (!IsEnabled()) Params.Style |= WS_DISABLED;
  if (FVisible && (FParent || FParentWindow)) Params.Style |= WS_VISIBLE;
  Params.ExStyle = 0;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Handle() rather than FHandle, so the parent's window is there by the time the child asks for
  // it.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  // The redraw flags repaint the whole window on a size change; without CS_DBLCLKS no double-click
  // messages would arrive.
  Params.ClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WinClassName = ClassName();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Children inserted while there was no window get theirs now, after the parent they need.
  for (TWinControl* C : FWinControls) C->HandleNeeded();
}

void TWinControl::CreateWnd() {
  TCreateParams Params;
  CreateParams(Params);
  // Checked up front so that the error names the control. A window without WS_CHILD may do without
  // a parent.
  if (!Params.WndParent && (Params.Style & WS_CHILD))
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  Params.WinClassName = RegisterWindowClass(Params.WinClassName, Params.ClassStyle, &TWinControl::InitWndProc);
  CreateWindowHandle(Params);
  if (!FHandle) throw EOutOfResources(Format("Error creating window for %s", ClassName().c_str()));
  // Brings FShowing in line with the new window and reports the change.
  UpdateShowing();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // Lets InitWndProc tie the first messages to this control, as the handle is not known until
  // CreateWindowEx returns.
  GCreating = this;
  HWND W = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                          Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, nullptr, this);
  GCreating = nullptr;
  if (!W && FHandle) {
    // The window refused its creation after its first messages.
    WindowMap().erase(FHandle);
    FHandle = nullptr;
  } else if (W && !FHandle) {
    FHandle = W;
    WindowMap()[W] = this;
  }
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children let go of their handles first, or they would keep handles that died with the parent's
  // window. The control objects stay, and CreateHandle can give them new windows.
  for (TWinControl* C : FWinControls) C->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  ControlState << csDestroyingHandle;
  DestroyWindowHandle();
  ControlState >> csDestroyingHandle;
}

void TWinControl::DestroyWindowHandle() {
  HWND W = FHandle;
  // The capture may be held by a window-less child that uses this window, so that case is released
  // too.
  if (GetCaptureControl() && (GetCaptureControl() == this || GetCaptureControl()->Parent() == this))
    SetCaptureControl(nullptr);
  // The handle is forgotten before DestroyWindow, so the closing messages go to DefWindowProc and
  // do not reach a control that is half taken down.
  FHandle = nullptr;
  WindowMap().erase(W);
  DestroyWindow(W);
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  // Without a window there is nothing to renew: CreateParams reads the current settings when one
  // is made.
  if (!FHandle) return;
  DestroyHandle();
  HandleNeeded();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A control with a parent control takes its parent window from there, so the request is ignored.
  if (FParent || Value == FParentWindow) return;
  // The window is made again, as a child of the new parent or (for forms) as a top-level one.
  bool Had = FHandle != nullptr;
  if (Had) DestroyHandle();
  FParentWindow = Value;
  // With a null Value the window stays destroyed until a later call needs it.
  if (Had && Value) HandleNeeded();
}

// The window procedure of the classes registered by CreateWnd. It finds the control for the handle
// and passes the message on as a TMessage; windows without a control get the default handling.
intptr_t TWinControl::InitWndProc(HWND Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TWinControl* C = FindControl(Wnd);
  if (!C && GCreating) {
    // The first messages of a new window arrive before CreateWindowEx returns.
    C = GCreating;
    C->FHandle = Wnd;
    WindowMap()[Wnd] = C;
  }
  if (!C) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage M{Msg, WParam, LParam, 0};
  C->MainWndProc(M);
  return M.Result;
}

void TWinControl::MainWndProc(TMessage& Message) {
  // An exception must not travel through the window system's own call frames, so it ends here and
  // the application reports it.
  try {
    WndProc(Message);
  } catch (const std::exception& E) {
    Application->HandleException(E);
  }
  // The last message a window gets. It arrives here when the window was destroyed from outside
  // DestroyWindowHandle, and the dead handle must not stay in use.
  if (Message.Msg == WM_NCDESTROY && FHandle) {
    WindowMap().erase(FHandle);
    FHandle = nullptr;
  }
}

void TWinControl::DefaultHandler(TMessage& M) {
  if (!FHandle) return;
  // CM_ messages are internal to the library and mean nothing to the window system.
  if (M.Msg >= CM_BASE) return;
  M.Result = DefWindowProc(FHandle, M.Msg, M.WParam, M.LParam);
}

// --- children --------------------------------------------------------------------------------

TControl* TWinControl::Controls(int Index) const {
  // Window-less children come first. With three of them, Index 4 is FWinControls[1]. A negative
  // index becomes a huge one in the conversion, and at() throws.
  if (Index < int(FControls.size())) return FControls.at(size_t(Index));
  return FWinControls.at(size_t(Index) - FControls.size());
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl->FParent == this) return;
  // The previous parent is not told here, so the control must have left it before.
  AControl->FParent = this;
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(W);
    // The tab order is a list of its own, so SetTabOrder can rearrange it without touching
    // FWinControls, which decides hit testing.
    FTabList.push_back(W);
    // While the parent has no window the child waits too, and CreateHandle catches up. A child
    // that already has a window is moved instead of made again.
    if (FHandle) {
      if (W->FHandle) ::SetParent(W->FHandle, FHandle);
      else W->HandleNeeded();
      W->UpdateShowing();
    }
  } else {
    FControls.push_back(AControl);
  }
  // Inherited colour, font and hint settings are refreshed once FParent is set, as they depend on
  // the new parent.
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->ParentFontChanged();
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  AControl->Perform(CM_PARENTTABLETOPTIONSCHANGED);
  AControl->UpdateAnchorRules();
  // The last argument tells the two cases apart: 1 for an insertion, and 0 in RemoveControl.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<uintptr_t>(AControl), 1);
  AControl->RequestAlign();
  AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  // Sent while the control is still in the lists, so a handler can look it up.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<uintptr_t>(AControl), 0);
  AControl->Invalidate();
  // The library's mouse state must not go on pointing at a control that has left this window.
  if (GetMouseControl() == AControl) SetMouseControl(nullptr);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    // The form drops its focus on the control while the parent chain is still whole.
    if (auto* F = GetParentForm()) F->DefocusControl(W, true);
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), W), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), W), FTabList.end());
    W->FParent = nullptr;
    // A control in its destructor destroys its own window at the end; one that is merely taken out
    // loses it here.
    if (!W->ComponentStateHas(csDestroying)) W->DestroyHandle();
  } else {
    if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    AControl->FParent = nullptr;
  }
  Realign();
}

// A control contains itself; null is contained nowhere.
bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* C = Control; C; C = C->FParent)
    if (C == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  // Pos is in client coordinates, and HitTest gets it relative to the child: a child at (10, 20)
  // asked about (15, 25) sees (5, 5). Hidden children count only while designing.
  auto Hit = [&](TControl* C) {
    if (!C->FVisible && !C->ComponentStateHas(csDesigning)) return false;
    if (!AllowDisabled && !C->FEnabled) return false;
    if (!C->BoundsRect().Contains(Pos)) return false;
    return C->HitTest(Pos - TPoint(C->FLeft, C->FTop));
  };
  // Child windows lie above whatever the parent paints, so they are tried before the window-less
  // ones. Both lists run backwards because the last control is on top.
  if (AllowWinControls)
    for (auto It = FWinControls.rbegin(); It != FWinControls.rend(); ++It)
      if (Hit(*It)) {
        if (!AllLevels) return *It;
        TControl* Deeper = (*It)->ControlAtPos(Pos - TPoint((*It)->FLeft, (*It)->FTop), AllowDisabled, true, true);
        // With no deeper match the child window itself is the answer.
        return Deeper ? Deeper : *It;
      }
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (Hit(*It)) return *It;
  return nullptr;
}

// Children owned by something other than Root are left out of the list.
void TWinControl::GetChildren(std::vector<TComponent*>& List, TComponent* Root) const {
  for (TControl* C : FControls)
    if (C->Owner() == Root) List.push_back(C);
  for (TWinControl* C : FWinControls)
    if (C->Owner() == Root) List.push_back(C);
  // The inherited part is added for the root alone, not for each container on the way down.
  if (Root == this) TComponent::GetChildren(List, Root);
}

void TWinControl::Broadcast(TMessage& Message) {
  // Works on a copy, as a handler may change the child lists. The first child that sets a non-zero
  // Result ends the round, so later ones do not get the message.
  std::vector<TControl*> All(FControls.begin(), FControls.end());
  All.insert(All.end(), FWinControls.begin(), FWinControls.end());
  for (TControl* C : All) {
    C->WndProc(Message);
    if (Message.Result != 0) return;
  }
}

// --- bounds and alignment --------------------------------------------------------------------

TRect TWinControl::GetClientRect() {
  // Before there is a window, the size is worked out from the stored bounds.
  if (!FHandle) return TControl::GetClientRect();
  RECT R;
  ::GetClientRect(FHandle, &R);
  return ToTRect(R);
}

TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    POINT P{0, 0};
    ::ClientToScreen(FHandle, &P);
    return ToTPoint(P);
  }
  return TControl::ClientOrigin();
}

// With a window, the fields are not written here: SetWindowPos sends WM_WINDOWPOSCHANGED, and
// HandleWindowPosChanged takes over the real result. Without one, or while it is minimised, the
// fields change directly.
void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle && !IsIconic(FHandle)) {
    // The window may adjust the request; WM_WINDOWPOSCHANGED reports where it ended.
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    int OldW = FWidth, OldH = FHeight;
    UpdateBoundsRect(Bounds(ALeft, ATop, AWidth, AHeight));
    // A pure move leaves the children where they are, since their positions are relative to this
    // control.
    if (OldW != FWidth || OldH != FHeight) {
      AnchorChildren();
      Realign();
      if (!ComponentStateHas(csLoading)) Resize();
    }
  }
  RequestAlign();
}

void TWinControl::HandleWindowPosChanged(TMessage& M) {
  RECT R;
  GetWindowRect(FHandle, &R);
  HWND ParentWnd = GetParent(FHandle);
  POINT TL{R.left, R.top};
  // Window rectangles are in screen coordinates, while a child's bounds are relative to its
  // parent. WS_CHILD is tested because GetParent also returns the owner of a top-level window.
  if (ParentWnd && (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD)) ::ScreenToClient(ParentWnd, &TL);
  TRect New = Bounds(TL.x, TL.y, R.right - R.left, R.bottom - R.top);
  M.Result = 0;
  // The message also comes for changes of order or visibility, which leave the bounds alone.
  if (New == BoundsRect()) return;
  int OldW = FWidth, OldH = FHeight;
  UpdateBoundsRect(New);
  if (OldW != FWidth || OldH != FHeight) {
    AnchorChildren();
    Realign();
    if (!ComponentStateHas(csLoading)) Resize();
  }
}

// FAnchorOrigin holds the gap to the right and bottom client edges. Take a child at left 10, width
// 50, in a client width of 200: the gap is 140. At 300, a child anchored on both sides gets width
// 300 - 140 - 10 = 150; one anchored right only moves to 300 - 140 - 50 = 110.
void TWinControl::AnchorChildren() {
  if (ControlState.Contains(csAligning)) return;
  TRect Client = GetClientRect();
  std::vector<TControl*> All(FControls.begin(), FControls.end());
  All.insert(All.end(), FWinControls.begin(), FWinControls.end());
  for (TControl* C : All) {
    // Aligned children are placed by DoAlign instead.
    if (C->FAlign != alNone) continue;
    TAnchors A = C->FAnchors;
    int L = C->FLeft, T = C->FTop, W = C->FWidth, H = C->FHeight;
    if (A.Contains(akRight)) {
      if (A.Contains(akLeft)) W = std::max(0, Client.Width() - C->FAnchorOrigin.X - L);
      else L = Client.Width() - C->FAnchorOrigin.X - W;
    }
    if (A.Contains(akBottom)) {
      if (A.Contains(akTop)) H = std::max(0, Client.Height() - C->FAnchorOrigin.Y - T);
      else T = Client.Height() - C->FAnchorOrigin.Y - H;
    }
    if (L != C->FLeft || T != C->FTop || W != C->FWidth || H != C->FHeight) {
      // The gap is put back after the move, so a clamped size does no lasting harm. In the example
      // above a client width of 100 gives width 0, and a return to 200 gives 50 again.
      TPoint Keep = C->FAnchorOrigin;
      C->SetBounds(L, T, W, H);
      C->FAnchorOrigin = Keep;
    }
  }
}

// Calls nest: each needs its own EnableAlign, and alignment resumes when the count is back at
// zero.
void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // Realigns only if a request was held back meanwhile. A surplus call leaves the count at zero.
  if (FAlignLevel > 0 && --FAlignLevel == 0 && ControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  // The request is noted, not lost: EnableAlign picks it up, and Loaded realigns after reading.
  if (FAlignLevel > 0 || ComponentStateHas(csLoading) || ComponentStateHas(csDestroying)) {
    ControlState << csAlignmentNeeded;
    return;
  }
  ControlState >> csAlignmentNeeded;
  TRect R = GetClientRect();
  AdjustClientRect(R);
  AlignControls(AControl, R);
}

// What is left after the padding is the area DoAlign shares out among the children.
void TWinControl::AdjustClientRect(TRect& Rect) {
  Rect.Left += FPadding->Left();
  Rect.Top += FPadding->Top();
  Rect.Right -= FPadding->Right();
  Rect.Bottom -= FPadding->Bottom();
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
  // Moving a child makes it request alignment from its parent again; without this flag the calls
  // would recurse.
  if (ControlState.Contains(csAligning)) return;
  ControlState << csAligning;
  // Each pass takes its strips from Rect, so the order decides who gets the corners. In a 200 x
  // 100 client, a top child of height 20 spans the full width, a left child of width 50 then gets
  // height 80, and a client child fills {50, 20, 200, 100}.
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) DoAlign(A, Rect);
  ControlState >> csAligning;
}

void TWinControl::DoAlign(TAlign AAlign, TRect& Rect) {
  std::vector<TControl*> List;
  auto Collect = [&](TControl* C) {
    // Hidden controls give up their space to the others, except while designing.
    if (C->FAlign == AAlign && (C->FVisible || C->ComponentStateHas(csDesigning))) List.push_back(C);
  };
  for (TControl* C : FControls) Collect(C);
  for (TWinControl* C : FWinControls) Collect(C);
  // Controls of one kind are stacked in the order of their positions.
  std::stable_sort(List.begin(), List.end(), [AAlign](TControl* A, TControl* B) {
    // Strips are handed out from the edge inwards, so top and left sort by the smallest position,
    // bottom and right by the largest far edge. Equal positions keep their list order because the
    // sort is stable.
    switch (AAlign) {
      case alTop: return A->FTop < B->FTop;
      case alBottom: return A->FTop + A->FHeight > B->FTop + B->FHeight;
      case alLeft: return A->FLeft < B->FLeft;
      case alRight: return A->FLeft + A->FWidth > B->FLeft + B->FWidth;
      default: return false;
    }
  });
  for (TControl* C : List) {
    TMargins* M = C->FAlignWithMargins ? C->FMargins.get() : nullptr;
    int ML = M ? M->Left() : 0, MT = M ? M->Top() : 0, MR = M ? M->Right() : 0, MB = M ? M->Bottom() : 0;
    int L = C->FLeft, T = C->FTop, W = C->FWidth, H = C->FHeight;
    switch (AAlign) {
      case alTop:
        L = Rect.Left + ML, T = Rect.Top + MT, W = Rect.Width() - ML - MR;
        // The strip includes the margins: height 20 with margins of 3 above and below uses up 26,
        // and the control starts 3 below the old top.
        Rect.Top += H + MT + MB;
        break;
      case alBottom:
        L = Rect.Left + ML, T = Rect.Bottom - H - MB, W = Rect.Width() - ML - MR;
        Rect.Bottom -= H + MT + MB;
        break;
      case alLeft:
        L = Rect.Left + ML, T = Rect.Top + MT, H = Rect.Height() - MT - MB;
        Rect.Left += W + ML + MR;
        break;
      case alRight:
        L = Rect.Right - W - MR, T = Rect.Top + MT, H = Rect.Height() - MT - MB;
        Rect.Right -= W + ML + MR;
        break;
      // Rect is not reduced here, so several client-aligned children receive the same area and
      // overlap.
      case alClient:
        L = Rect.Left + ML, T = Rect.Top + MT, W = Rect.Width() - ML - MR, H = Rect.Height() - MT - MB;
        break;
      case alCustom: {
        // The handler gets a copy, so what it does to AlignRect does not affect the next control.
        // Without a handler the control keeps its bounds.
        TRect AlignRect = Rect;
        if (OnAlignPosition) OnAlignPosition(this, C, L, T, W, H, AlignRect);
        break;
      }
      default: break;
    }
    // Margins or a small parent can push a size below zero, so it is cut off there.
    C->SetBounds(L, T, std::max(W, 0), std::max(H, 0));
  }
}

// Scales by M / D: with 120 and 96 a padding of 8 becomes 10. Alignment stays off until the
// children have been scaled too, or it would mix old and new sizes.
void TWinControl::ChangeScale(int M, int D) {
  if (M == D) return;
  DisableAlign();
  ControlState << csAligning; // children keep their anchors while the parent changes size
  TControl::ChangeScale(M, D);
  ControlState >> csAligning;
  FPadding->SetBounds(MulDiv(FPadding->Left(), M, D), MulDiv(FPadding->Top(), M, D), MulDiv(FPadding->Right(), M, D),
                      MulDiv(FPadding->Bottom(), M, D));
  std::vector<TControl*> All(FControls.begin(), FControls.end());
  All.insert(All.end(), FWinControls.begin(), FWinControls.end());
  // Scaled from a copy of the lists and after the parent, each child with the same ratio.
  for (TControl* C : All) C->ChangeScale(M, D);
  EnableAlign();
}

// --- visibility and state --------------------------------------------------------------------

bool TWinControl::Showing() const { return FHandle && IsWindowVisible(FHandle); }

void TWinControl::UpdateShowing() {
  if (!FHandle) return;
  bool Show = FVisible && (FParent ? true : FParentWindow != nullptr);
  // Nothing to do only when the window and the last reported state both match the wanted one.
  if (Show == bool(IsWindowVisible(FHandle)) && Show == FShowing) return;
  FShowing = Show;
  // SW_SHOWNA shows the window without activating it. A control with neither kind of parent is not
  // shown or hidden here.
  if (FParent || FParentWindow) ShowWindow(FHandle, Show ? SW_SHOWNA : SW_HIDE);
  Perform(CM_SHOWINGCHANGED);
}

void TWinControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // The field changes first, because UpdateShowing and the parent's alignment both read it.
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value);
  UpdateShowing();
  // DoAlign skips hidden controls, so siblings may have to grow or give way.
  RequestAlign();
}

void TWinControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  TControl::SetEnabled(Value);
  if (FHandle) EnableWindow(FHandle, Value);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Makes up for the requests that AlignControl held back during loading.
  Realign();
}

// --- painting --------------------------------------------------------------------------------

void TWinControl::Invalidate() {
  // The background is erased only for controls that are not opaque; an opaque one covers it
  // anyway, and erasing would flicker.
  if (FHandle) ::InvalidateRect(FHandle, nullptr, !ControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// Draws nothing at this level; a descendant puts its own surface here, and PaintHandler calls it
// before the window-less children are painted.
void TWinControl::PaintWindow(HDC) {}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT PS;
  // A DC in WParam means painting into that one. Otherwise BeginPaint supplies it and also marks
  // the area as painted; without that WM_PAINT would keep coming.
  bool Began = !DC;
  if (Began) DC = BeginPaint(FHandle, &PS);
  if (FControls.empty()) {
    PaintWindow(DC);
  } else {
    // Opaque window-less children cover their part: the window paints only around them.
    int Saved = SaveDC(DC);
    for (TControl* C : FControls)
      if (C->FVisible && C->ControlStyle.Contains(csOpaque))
        ExcludeClipRect(DC, C->FLeft, C->FTop, C->FLeft + C->FWidth, C->FTop + C->FHeight);
    RECT Box;
    // An empty clip region means the children cover the whole area, and the window's own painting
    // can be skipped.
    if (GetClipBox(DC, &Box) != NULLREGION) PaintWindow(DC);
    // Lifts the exclusions again, or the opaque children could not draw in their own places.
    RestoreDC(DC, Saved);
  }
  PaintControls(DC, nullptr);
  if (Began) EndPaint(FHandle, &PS);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  // Starting at First paints that control and those above it. A First that is not in the list
  // paints nothing.
  auto It = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  std::vector<TControl*> List(It, FControls.end());
  for (TControl* C : List) {
    if (!C->FVisible || C->FWidth <= 0 || C->FHeight <= 0) continue;
    RECT R = ToRECT(C->BoundsRect());
    if (!RectVisible(DC, &R)) continue;
    int Saved = SaveDC(DC);
    // Each child draws as if its corner were (0, 0) and is clipped to its own size. SaveDC and
    // RestoreDC keep this from reaching the next child.
    OffsetViewportOrgEx(DC, C->FLeft, C->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, C->FWidth, C->FHeight);
    C->Perform(WM_PAINT, reinterpret_cast<uintptr_t>(DC), 0);
    RestoreDC(DC, Saved);
  }
}

// --- messages --------------------------------------------------------------------------------

void TWinControl::TrackMouseControl(TPoint ClientPos) {
  // While a control holds the capture, the mouse stays with it wherever the pointer goes.
  if (GetCaptureControl()) return;
  TControl* Target = ControlAtPos(ClientPos, false);
  // With no child under the pointer, the window itself counts as the control under the mouse.
  SetMouseControl(Target ? Target : this);
  TRACKMOUSEEVENT T;
  // Asks for WM_MOUSELEAVE, which Dispatch uses to clear the mouse control. The request lasts for
  // one notice, so it is repeated on each move.
  T.dwFlags = TME_LEAVE;
  T.hwndTrack = FHandle;
  TrackMouseEvent(&T);
}

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* C = nullptr;
  TControl* Capture = GetCaptureControl();
  // A window-less child with the capture gets the message even when the pointer is outside it. If
  // the holder is this window itself, C stays null and the window handles the message.
  if (Capture && GetCapture() == FHandle) {
    if (Capture != this && Capture->FParent == this) C = Capture;
  } else {
    C = ControlAtPos(LParamToPoint(Message.LParam), false);
  }
  if (!C) return false;
  // The child expects its own coordinates: at (30, 40) it receives (35, 50) as (5, 10).
  TPoint P = LParamToPoint(Message.LParam) - TPoint(C->FLeft, C->FTop);
  Message.Result = C->Perform(Message.Msg, Message.WParam, PointToLParam(P));
  return true;
}

void TWinControl::HandleCaptureChanged(TMessage&) {
  TControl* C = GetCaptureControl();
  // The capture belongs to another window's control, so this notice does not concern it.
  if (!C || (C != this && C->FParent != this)) return;
  // Someone else took the capture: the holder hears that it lost it.
  SetCaptureControl(nullptr);
  C->Perform(WM_CANCELMODE);
}

void TWinControl::HandleSetCursor(TMessage& M) {
  // Borders, scroll bars and child windows choose their own cursor.
  if (LOWORD(uintptr_t(M.LParam)) != HTCLIENT || reinterpret_cast<HWND>(M.WParam) != FHandle) {
    DefaultHandler(M);
    return;
  }
  // A cursor set on Screen overrides those of the controls.
  TCursor C = Screen->Cursor();
  if (C == crDefault) {
    POINT P;
    GetCursorPos(&P);
    ::ScreenToClient(FHandle, &P);
    TControl* Under = GetCaptureControl();
    // The capture holder decides only if it is this window or one of its direct children.
    if (!Under || (Under != this && Under->FParent != this)) Under = ControlAtPos(ToTPoint(P), false);
    C = Under ? Under->Cursor() : Cursor();
    // A child without a cursor of its own shows the window's, and failing that the arrow.
    if (C == crDefault) C = Cursor();
  }
  if (C == crDefault) {
    ::SetCursor(CursorHandle(crArrow));
  } else {
    ::SetCursor(CursorHandle(C));
  }
  // Tells the window system that the cursor is set, so that it does not put its own in place.
  M.Result = 1;
}

// True means the key is used up. For WM_ messages Dispatch then skips the default handling, and
// for CN_ messages it answers 1.
bool TWinControl::HandleKey(TMessage& M) {
  uint16_t Key = uint16_t(M.WParam);
  TShiftState Shift = KeyDataToShiftState(M.LParam);
  switch (M.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return DoKeyDown(Key, Shift);
    case WM_KEYUP:
    case WM_SYSKEYUP: return DoKeyUp(Key, Shift);
    case WM_CHAR: {
      char32_t Ch = char32_t(M.WParam);
      return DoKeyPress(Ch);
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      // Before the key is delivered: navigation keys go to the form as dialog keys.
      bool Dialog = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || (Key >= VK_LEFT && Key <= VK_DOWN);
      TCustomForm* F = Dialog ? GetParentForm() : nullptr;
      return F && F->Perform(CM_DIALOGKEY, Key, M.LParam) != 0;
    }
    default: return false;
  }
}

// With KeyPreview the form has two chances before the control: CM_CHILDKEY, then its own KeyDown.
// Key is passed by reference, and a handler that sets it to 0 stops the key there.
bool TWinControl::DoKeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomForm* F = GetParentForm();
  if (F && F != this && F->KeyPreview && F->Perform(CM_CHILDKEY, Key, reinterpret_cast<intptr_t>(this)) != 0) return true;
  if (F && F != this && F->KeyPreview) {
    F->KeyDown(Key, Shift);
    if (Key == 0) return true;
  }
  KeyDown(Key, Shift);
  return Key == 0;
}

// Follows the order of DoKeyDown, but without the CM_CHILDKEY step.
bool TWinControl::DoKeyUp(uint16_t& Key, TShiftState Shift) {
  TCustomForm* F = GetParentForm();
  if (F && F != this && F->KeyPreview) {
    F->KeyUp(Key, Shift);
    if (Key == 0) return true;
  }
  KeyUp(Key, Shift);
  return Key == 0;
}

// A form with KeyPreview that sets the character to 0 keeps it from the control and from the
// default handling.
bool TWinControl::DoKeyPress(char32_t& Key) {
  TCustomForm* F = GetParentForm();
  if (F && F != this && F->KeyPreview) {
    F->KeyPress(Key);
    if (Key == 0) return true;
  }
  KeyPress(Key);
  return Key == 0;
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::WndProc(TMessage& M) {
  // Wheel messages carry screen coordinates, so the routing below, which expects client
  // coordinates, must not see them.
  bool Mouse = M.Msg >= WM_MOUSEFIRST && M.Msg <= WM_MOUSELAST && M.Msg != WM_MOUSEWHEEL && M.Msg != WM_MOUSEHWHEEL;
  if (Mouse && FHandle) {
    // Done before routing, so the mouse control is up to date when the child receives the move.
    if (M.Msg == WM_MOUSEMOVE) TrackMouseControl(LParamToPoint(M.LParam));
    if (IsControlMouseMsg(M)) return;
  }
  TControl::WndProc(M);
}

void TWinControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_PAINT: return PaintHandler(M);
    case WM_ERASEBKGND:
      // An opaque control paints its whole area, so erasing is skipped, yet the answer is still
      // that it was done.
      if (!ControlStyle.Contains(csOpaque)) {
        RECT R;
        ::GetClientRect(FHandle, &R);
        HBRUSH B = CreateSolidBrush(COLORREF(ColorToRGB(Color())));
        ::FillRect(reinterpret_cast<HDC>(M.WParam), &R, B);
        DeleteObject(B);
      }
      M.Result = 1;
      return;
    case WM_WINDOWPOSCHANGED: return HandleWindowPosChanged(M);
    case WM_SETCURSOR: return HandleSetCursor(M);
    case WM_CAPTURECHANGED: return HandleCaptureChanged(M);
    case WM_MOUSELEAVE: {
      TControl* MC = GetMouseControl();
      // The pointer may already be over another window's control, which must not be cleared from
      // here.
      if (MC && (MC == this || MC->FParent == this)) SetMouseControl(nullptr);
      return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
      // Keys that nobody used still need the default handling, which also serves the system keys.
      if (!HandleKey(M)) DefaultHandler(M);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
    case CN_KEYUP:
    case CN_CHAR: M.Result = HandleKey(M) ? 1 : 0; return;
    case WM_SETFOCUS:
      // The form learns of the new focus before the default handling runs.
      if (auto* F = GetParentForm()) F->SetFocusedControl(this);
      DefaultHandler(M);
      return;
    case WM_KILLFOCUS: DefaultHandler(M); return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_DIALOGKEY:
    // Passed down through the children until one of them answers with a non-zero Result.
    case CM_DIALOGCHAR: return Broadcast(M);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A click gives the focus only to controls that are tab stops, and it does so before the
      // mouse-down is handled.
      if (CanFocus() && FTabStop && !Focused()) SetFocus();
      return TControl::Dispatch(M);
    case WM_CONTEXTMENU: {
      // A window-less child under the point gets the menu first.
      TPoint S = LParamToPoint(M.LParam);
      // The position (-1, -1) stands for a menu opened from the keyboard, where no point can be
      // tested.
      if (!(S.X == -1 && S.Y == -1)) {
        TControl* C = ControlAtPos(ScreenToClient(S), false);
        if (C && C->Perform(WM_CONTEXTMENU, M.WParam, M.LParam) != 0) {
          M.Result = 1;
          return;
        }
      }
      return TControl::Dispatch(M);
    }
    case WM_GESTURE: {
      GESTUREINFO G;
      auto Info = reinterpret_cast<HGESTUREINFO>(M.LParam);
      if (!GetGestureInfo(Info, &G)) return DefaultHandler(M);
      // Lives on the stack and travels as a pointer in LParam, so a handler must copy what it
      // wants to keep.
      TGestureEventInfo E;
      E.GestureID = int(G.dwID);
      E.Location = ScreenToClient({G.ptsLocation.x, G.ptsLocation.y});
      if (G.dwFlags & GF_BEGIN) E.Flags << gfBegin;
      if (G.dwFlags & GF_INERTIA) E.Flags << gfInertia;
      if (G.dwFlags & GF_END) E.Flags << gfEnd;
      if (G.dwID == GID_ROTATE) E.Angle = GID_ROTATE_ANGLE_FROM_ARGUMENT(G.ullArguments);
      else E.Distance = int(G.ullArguments & 0xFFFFFFFF);
      TControl* Target = ControlAtPos(E.Location, false);
      // The target gets the position in its own coordinates.
      if (Target) E.Location = E.Location - TPoint(Target->FLeft, Target->FTop);
      else Target = this;
      if (Target->Perform(CM_GESTURE, 0, reinterpret_cast<intptr_t>(&E)) != 0) {
        // Whoever handles the gesture must close its handle. An unhandled one goes to
        // DefWindowProc, which closes it.
        CloseGestureInfoHandle(Info);
        M.Result = 0;
        return;
      }
      return DefaultHandler(M);
    }
    case CM_COLORCHANGED: {
      TControl::Dispatch(M);
      // A fresh message with a zero Result, since Broadcast would stop after the first child if an
      // old result were left in it.
      TMessage P{CM_PARENTCOLORCHANGED, 0, 0, 0};
      return Broadcast(P);
    }
    case CM_FONTCHANGED: {
      TControl::Dispatch(M);
      // Runs over copies, as a font change may make a child alter the lists.
      for (TControl* C : std::vector<TControl*>(FControls)) C->ParentFontChanged();
      for (TWinControl* C : std::vector<TWinControl*>(FWinControls)) C->ParentFontChanged();
      return;
    }
    case CM_SHOWHINTCHANGED: {
      TMessage P{CM_PARENTSHOWHINTCHANGED, 0, 0, 0};
      return Broadcast(P);
    }
    case CM_TABLETOPTIONSCHANGED: {
      TMessage P{CM_PARENTTABLETOPTIONSCHANGED, 0, 0, 0};
      return Broadcast(P);
    }
    case CM_ENABLEDCHANGED:
      if (FHandle) EnableWindow(FHandle, FEnabled);
      return Invalidate();
    case CM_TEXTCHANGED:
      // Keeps the window's own text in step; before creation CreateParams picks the text up
      // instead.
      if (FHandle) SetWindowText(FHandle, Text().c_str());
      return TControl::Dispatch(M);
    default: return TControl::Dispatch(M);
  }
}

// --- focus and tab order ---------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  // One hidden or disabled ancestor is enough to rule the focus out.
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FVisible || !C->FEnabled) return false;
  return true;
}

// The focus in a child window does not count.
bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // Goes through the form so that its active control follows. The form itself, or a control
  // without one, takes the focus directly.
  if (TCustomForm* F = GetParentForm(); F && F != this) F->SetActiveControl(this);
  else if (FHandle && CanFocus()) ::SetFocus(FHandle);
}

// The position among the parent's windowed children, or -1 without a parent.
int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : int(It - L.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!FParent) return;
  auto& L = FParent->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  if (It == L.end()) return;
  L.erase(It);
  // The limit is the size after removal, so the end stays reachable. In A, B, C, D, moving A to 2
  // gives B, C, A, D, and a value of 9 becomes 3.
  Value = std::clamp(Value, 0, int(L.size()));
  L.insert(L.begin() + Value, this);
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool) {
  std::vector<TWinControl*> Order;
  // Lists each control before its own children, so tabbing enters a container before it moves on
  // to the next sibling.
  std::function<void(TWinControl*)> Collect = [&](TWinControl* W) {
    for (TWinControl* C : W->FTabList) {
      Order.push_back(C);
      Collect(C);
    }
  };
  Collect(this);
  if (Order.empty()) return nullptr;
  int N = int(Order.size());
  auto It = std::find(Order.begin(), Order.end(), CurControl);
  // An unknown or null CurControl starts just outside the list: forward the first step lands on 0,
  // backward on N - 1.
  int Start = It == Order.end() ? (GoForward ? N - 1 : 0) : int(It - Order.begin());
  for (int Step = 1; Step <= N; ++Step) {
    // Wraps at both ends. The second modulo is needed because the remainder can be negative: with
    // N = 3, going back from 0 gives -1, then 2.
    int I = ((Start + (GoForward ? Step : -Step)) % N + N) % N;
    TWinControl* C = Order[size_t(I)];
    // The current control is never its own successor, so null comes back when no other qualifies.
    if (C == CurControl) continue;
    if (C->CanFocus() && (!CheckTabStop || C->FTabStop)) return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When no control qualifies, the focus stays where it is.
  if (TWinControl* C = FindNextControl(CurControl, GoForward, CheckTabStop, false)) C->SetFocus();
}

VCL_PUBLISH(TWinControl) {
  P.Object("Padding", [](TWinControl* C) -> TPersistent* { return C->Padding(); });
  // Prop<bool> sets the default to false; a descendant whose tab stop starts out true has to
  // publish its own default.
  P.Prop<bool>("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  P.Event("OnAlignPosition", &TWinControl::OnAlignPosition);
  P.Event("OnEnter", &TWinControl::OnEnter);
  P.Event("OnExit", &TWinControl::OnExit);
  P.Event("OnKeyDown", &TWinControl::OnKeyDown);
  P.Event("OnKeyPress", &TWinControl::OnKeyPress);
  P.Event("OnKeyUp", &TWinControl::OnKeyUp);
}
