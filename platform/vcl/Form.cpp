// TCustomForm: top-level or parented windows with their resource, showing, closing, the
// modal loop, activation and the focused control.
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/FormResource.h"
#include "platform/vcl/Forms.h"

// Runs a form from construction to release on top of a Win32 window that is created on demand.
// SetVisible is the hub for showing: it makes the window, places it once and raises the show or
// hide events, while CreateWnd calls back into it when a window is remade. Closing runs
// CloseQuery, then DoClose, then the chosen action, whether Close or the ShowModal loop drives it.
// Dispatch feeds window messages into these paths, so state such as FWindowState and FActive
// follows the real window. The publish block at the end binds the same setters to stored
// properties.
TCustomForm::TCustomForm(TComponent* AOwner) : TCustomForm(AOwner, 0) {}

TCustomForm::TCustomForm(TComponent* AOwner, int) : TWinControl(AOwner) {
  ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  SetColor(clBtnFace);
  FormState << fsCreating;
  SetBounds(0, 0, 320, 240);
  Screen->AddForm(this);
  AddGlobalRoot(this);
  FormState >> fsCreating;
}

// OnDestroy is raised while the form is still listed in Screen and among the global roots, so a
// handler can still find it there. Members of derived classes are already gone when this body
// runs.
TCustomForm::~TCustomForm() {
  Destroying();
  BeforeDestruction();
  RemoveGlobalRoot(this);
  Screen->RemoveForm(this);
}

// FCreated is set before loading, so a nested call returns at once. OnCreate comes after the
// resource is read, because the handler itself may be bound by that resource.
void TCustomForm::InitInheritedComponent() {
  if (FCreated) return;
  FCreated = true;
  InitComponentFromResource(this);
  DoCreate();
}

// Raises OnDestroy at most once, however often it is called, and not at all for a form that never
// got as far as InitInheritedComponent.
void TCustomForm::BeforeDestruction() {
  if (FDestroyRaised) return;
  FDestroyRaised = true;
  if (FCreated) DoDestroy();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  // Scales a form designed at another resolution. With 96 stored and a screen at 120, ScaleBy(120,
  // 96) enlarges by 1.25; storing 120 afterwards keeps a second pass from scaling again.
  if (FScaled && FPixelsPerInch != Screen->PixelsPerInch() && FPixelsPerInch > 0) {
    ScaleBy(Screen->PixelsPerInch(), FPixelsPerInch);
    FPixelsPerInch = Screen->PixelsPerInch();
  }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style &= ~WS_VISIBLE;
  // A form inside another window is a plain child: border style, topmost and taskbar settings
  // below do not apply to it.
  if (FParent || ParentWindow()) {
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return;
  }
  Params.WndParent = nullptr;
  // None of these styles includes WS_VISIBLE, so a new window stays hidden until SetVisible shows
  // it. That also lets CreateWnd's call get past the early return there.
  switch (FBorderStyle) {
    case TFormBorderStyle::bsNone: Params.Style = WS_POPUP | WS_CLIPCHILDREN; break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsToolWindow: Params.Style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN; break;
    case TFormBorderStyle::bsDialog: Params.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN; break;
    default: Params.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN; break;
  }
  if (FBorderStyle == TFormBorderStyle::bsToolWindow || FBorderStyle == TFormBorderStyle::bsSizeToolWin)
    Params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (Application->MainFormOnTaskBar && Application->MainForm() == this) Params.ExStyle |= WS_EX_APPWINDOW;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // A visible form whose window is made again shows it again.
  if (FVisible && !FShowingNow) SetVisible(true);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  // A live top-level window changes its topmost state in place, without being recreated. With no
  // window yet, CreateParams applies the style later.
  if (HandleAllocated() && !FParent && !ParentWindow())
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (Value == FWindowState) return;
  FWindowState = Value;
  // Without a window, or while hidden, only the field changes; SetVisible derives its show command
  // from it.
  if (!HandleAllocated() || !FVisible) return;
  ShowWindow(FHandle, Value == wsMaximized ? SW_MAXIMIZE : Value == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

void TCustomForm::SetClientSize(int AWidth, int AHeight) {
  if (!ComponentStateHas(csDestroying)) HandleNeeded();
  TWinControl::SetClientSize(AWidth, AHeight);
}

void TCustomForm::ApplyPosition() {
  // Centering happens on the first show only, so later shows leave the form where it was moved. A
  // parented form returns before the flag is set.
  if (FPositioned || FParent || ParentWindow()) return;
  FPositioned = true;
  TRect Area;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: Area = Screen->WorkAreaRect(); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* Ref = FPosition == poMainFormCenter ? Application->MainForm() : dynamic_cast<TCustomForm*>(Owner());
      // Falls back to the work area when there is no reference form, the owner is not a form, or
      // the form would be centered on itself.
      if (!Ref || Ref == this) Area = Screen->WorkAreaRect();
      else Area = Ref->BoundsRect();
      break;
    }
    default: return;
  }
  // A 320 by 240 form in a work area of 1920 by 1040 at the origin lands at 800, 400. A form
  // larger than the area gets a negative offset and overhangs both sides equally.
  SetBounds(Area.Left + (Area.Width() - FWidth) / 2, Area.Top + (Area.Height() - FHeight) / 2, FWidth, FHeight);
}

void TCustomForm::SetVisible(bool Value) {
  // Asking for the current state does nothing, except that true goes on when the window is missing
  // or not actually visible, as after a recreate.
  if (Value == FVisible && (!Value || (HandleAllocated() && IsWindowVisible(FHandle)))) return;
  FVisible = Value;
  // While loading, only the flag is recorded; no window is shown and no event is raised.
  if (ComponentStateHas(csLoading)) return;
  if (Value) {
    // Keeps CreateWnd from calling SetVisible again when HandleNeeded creates the window, which
    // would show the form and raise OnShow twice.
    FShowingNow = true;
    HandleNeeded();
    FShowingNow = false;
    ApplyPosition();
    bool Child = FParent || ParentWindow();
    // SW_SHOWNA shows a child without activating it, and the window state is ignored for children.
    int Cmd = Child ? SW_SHOWNA : FWindowState == wsMaximized ? SW_SHOWMAXIMIZED
                                 : FWindowState == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    ShowWindow(FHandle, Cmd);
    FormState << fsVisible;
    DoShow();
  } else {
    if (HandleAllocated()) ShowWindow(FHandle, SW_HIDE);
    FormState >> fsVisible;
    DoHide();
  }
  Perform(CM_VISIBLECHANGED, Value);
}

void TCustomForm::Show() {
  SetVisible(true);
  // Brings the form to the front even when it was already visible and SetVisible returned early.
  if (HandleAllocated() && !FParent && !ParentWindow()) SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Close() {
  // A modal form only records the cancel here. ShowModal's loop sees the result and calls
  // CloseModal, so the query and OnClose run once, not twice.
  if (FormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) return;
  // For the main form, any action other than caNone ends the application, and the action is still
  // carried out below.
  if (Application->MainForm() == this) Application->Terminate();
  switch (Action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // Posting lets handlers now on the stack finish before the message is handled. Without a window
  // the form is deleted at once, so a caller must not touch it after this call.
  if (HandleAllocated()) PostMessage(FHandle, CM_RELEASE, 0, 0);
  else delete this;
}

// Only caNone matters among the actions: it keeps the form open. For the others ShowModal hides
// the form and leaves its lifetime to the caller.
bool TCustomForm::CloseModal() {
  if (!CloseQuery()) return false;
  TCloseAction Action = caHide;
  DoClose(Action);
  return Action != caNone;
}

int TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  // Every other top-level form waits while this one runs.
  std::vector<TCustomForm*> Disabled;
  for (int I = 0; I < Screen->FormCount(); ++I) {
    TCustomForm* F = Screen->Forms(I);
    // Only windows this call disables are remembered, which makes nesting work. If A opens modal B
    // and B opens modal C, A is already disabled, so C records just B; ending C enables B while A
    // waits for B to end.
    if (F != this && F->HandleAllocated() && F->FVisible && IsWindowEnabled(F->FHandle)) {
      EnableWindow(F->FHandle, FALSE);
      Disabled.push_back(F);
    }
  }
  FormState << fsModal;
  // Reset before Show, so a result set by an OnShow handler is kept and ends the loop.
  FModalResult = mrNone;
  Application->ModalStarted();
  try {
    Show();
    if (HandleAllocated()) SetActiveWindow(FHandle);
    for (;;) {
      Application->HandleMessage();
      // Termination forces mrCancel and skips CloseModal below, so a close handler cannot hold up
      // shutdown.
      if (Application->Terminated()) FModalResult = mrCancel;
      if (FModalResult == mrNone) continue;
      if (Application->Terminated() || CloseModal()) break;
      // The close was refused; without this reset the loop would ask again after every message.
      FModalResult = mrNone;
    }
  } catch (...) {
    FormState >> fsModal;
    Application->ModalFinished();
    for (TCustomForm* F : Disabled) EnableWindow(F->FHandle, TRUE);
    throw;
  }
  Hide();
  FormState >> fsModal;
  for (TCustomForm* F : Disabled)
    if (F->HandleAllocated()) EnableWindow(F->FHandle, TRUE);
  Application->ModalFinished();
  return FModalResult;
}

// --- activation and focus --------------------------------------------------------------------

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::HandleActivate(TMessage& M) {
  // The low word holds the activation state; activation by click and by other means both count as
  // active. Repeated messages with the same state are dropped on the next line.
  bool Now = LOWORD(M.WParam) != WA_INACTIVE;
  if (Now == FActive) return;
  FActive = Now;
  if (Now) {
    Screen->SetActiveForm(this);
    FormState << fsActivated;
    Activate();
    // Focus is set after OnActivate, so a handler may still choose another active control.
    if (FActiveControl && FActiveControl->HandleAllocated() && FActiveControl->CanFocus()) ::SetFocus(FActiveControl->Handle());
  } else {
    Deactivate();
  }
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
  // The control must lie inside this form and not be the form itself; null is accepted and clears
  // the choice.
  if (Control && (Control == this || !ContainsControl(Control)))
    throw EInvalidOperation("Invalid control for the form's active control");
  FActiveControl = Control;
  // If focus cannot move now, the control stays recorded, and HandleActivate or SetFocus uses it
  // later.
  if (Control && Control->HandleAllocated() && HandleAllocated() && IsWindowVisible(FHandle) && Control->CanFocus())
    ::SetFocus(Control->Handle());
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (Control == FFocusedControl) return true;
  TWinControl* Old = FFocusedControl;
  FFocusedControl = Control;
  // Focus on the form itself leaves the remembered control alone, while null clears it. Both
  // fields are updated before CM_EXIT and CM_ENTER, so handlers of those messages see the new
  // state.
  if (Control != this) FActiveControl = Control;
  if (Old) Old->Perform(CM_EXIT);
  if (Control) Control->Perform(CM_ENTER);
  return true;
}

void TCustomForm::DefocusControl(TWinControl* Control, bool) {
  // Also drops the reference when the active control is nested inside the given one.
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = nullptr;
}

void TCustomForm::SetFocus() {
  if (FActiveControl && FActiveControl->CanFocus()) return FActiveControl->SetFocus();
  if (HandleAllocated() && CanFocus()) ::SetFocus(FHandle);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Clears both pointers when their component is removed, so neither is left dangling.
  if (Operation != opRemove) return;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
}

bool TCustomForm::DoKeyDown(uint16_t& Key, TShiftState Shift) {
  KeyDown(Key, Shift);
  // A handler swallows the key by setting it to zero, and true reports that. DoKeyUp and
  // DoKeyPress follow the same rule.
  return Key == 0;
}

bool TCustomForm::DoKeyUp(uint16_t& Key, TShiftState Shift) {
  KeyUp(Key, Shift);
  return Key == 0;
}

bool TCustomForm::DoKeyPress(char32_t& Key) {
  KeyPress(Key);
  return Key == 0;
}

bool TCustomForm::DialogKey(TMessage& M) {
  uint16_t Key = uint16_t(M.WParam);
  TShiftState Shift = KeyboardStateToShiftState();
  // Tab moves forward and Shift+Tab backward from the active control; combinations with Ctrl or
  // Alt are left to the base class.
  if (Key == VK_TAB && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    SelectNext(FActiveControl, !Shift.Contains(ssShift), true);
    return true;
  }
  return false;
}

TMonitor* TCustomForm::Monitor() const {
  return Screen->MonitorFromWindow(FHandle, mdNearest);
}

bool TCustomForm::GetPlacement(WINDOWPLACEMENT& Placement) {
  return HandleAllocated() && GetWindowPlacement(FHandle, &Placement);
}

void TCustomForm::SetPlacement(const WINDOWPLACEMENT& Placement) {
  HandleNeeded();
  SetWindowPlacement(FHandle, &Placement);
}

void TCustomForm::SnapToWorkArea(WINDOWPOS& Pos) {
  if (Pos.flags & SWP_NOMOVE) return;
  // With SWP_NOSIZE set, cx and cy carry no meaning, so the current size is used.
  int W = Pos.flags & SWP_NOSIZE ? FWidth : Pos.cx, H = Pos.flags & SWP_NOSIZE ? FHeight : Pos.cy;
  TMonitor* Mon = Screen->MonitorFromRect(Bounds(Pos.x, Pos.y, W, H));
  if (!Mon) return;
  TRect A = Mon->WorkareaRect();
  auto Snap = [this](int& V, int Edge) {
    // With a buffer of 10 and an edge at 0, positions from -9 to 9 snap to 0, while 10 stays.
    if (std::abs(V - Edge) < SnapBuffer) V = Edge;
  };
  Snap(Pos.x, A.Left);
  Snap(Pos.y, A.Top);
  // Right and bottom move the origin, not the size: with the edge at 1920 and a width of 320, x of
  // 1606 ends at 1926 and becomes 1600. Running last, they win over left and top.
  if (std::abs(Pos.x + W - A.Right) < SnapBuffer) Pos.x = A.Right - W;
  if (std::abs(Pos.y + H - A.Bottom) < SnapBuffer) Pos.y = A.Bottom - H;
}

void TCustomForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_WINDOWPOSCHANGING:
      if (ScreenSnap && !FParent && !ParentWindow() && M.LParam) SnapToWorkArea(*reinterpret_cast<WINDOWPOS*>(M.LParam));
      return TWinControl::Dispatch(M);
    case WM_ACTIVATE: HandleActivate(M); return TWinControl::Dispatch(M);
    // Not passed to the base class, since default handling of WM_CLOSE would destroy the window
    // regardless of what Close decided.
    case WM_CLOSE: Close(); return;
    case WM_SIZE:
      // Picks up minimizing, maximizing and restoring done by the user, so the field matches the
      // window.
      if (!FParent && !ParentWindow())
        FWindowState = M.WParam == SIZE_MAXIMIZED ? wsMaximized : M.WParam == SIZE_MINIMIZED ? wsMinimized : wsNormal;
      return TWinControl::Dispatch(M);
    case CM_DIALOGKEY:
      if (DialogKey(M)) {
        M.Result = 1;
        return;
      }
      return TWinControl::Dispatch(M);
    default: return TWinControl::Dispatch(M);
  }
}

VCL_PUBLISH(TCustomForm) {
  auto Never = [](TObject*) { return false; };
  auto Always = [](TObject*) { return true; };
  // Forms store their client size; the window size follows from the border.
  P.Prop<int>("Width", &TControl::Width, &TControl::SetWidth).NoDefault().Stored(Never);
  P.Prop<int>("Height", &TControl::Height, &TControl::SetHeight).NoDefault().Stored(Never);
  P.Prop<int>("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).NoDefault().Stored(Always);
  P.Prop<int>("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).NoDefault().Stored(Always);
  P.IdentProp("Color", ColorIdents(), &TControl::Color, [](TControl* C, int64_t V) { C->SetColor(TColor(V)); })
      .Default(clBtnFace);
  P.Prop<bool>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  P.Prop<bool>("Visible", &TControl::Visible, &TControl::SetVisible);
  P.Prop<TFormBorderStyle>("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
      .Default(int64_t(TFormBorderStyle::bsSizeable));
  P.Prop<TFormStyle>("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle);
  P.Component<TWinControl>("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  P.Prop<bool>("OldCreateOrder", [](TCustomForm* F) { return F->OldCreateOrder; },
               [](TCustomForm* F, bool V) { F->OldCreateOrder = V; });
  P.Prop<bool>("ScreenSnap", [](TCustomForm* F) { return F->ScreenSnap; }, [](TCustomForm* F, bool V) { F->ScreenSnap = V; });
  P.Prop<int>("SnapBuffer", [](TCustomForm* F) { return F->SnapBuffer; }, [](TCustomForm* F, int V) { F->SnapBuffer = V; })
      .Default(10);
  P.Prop<bool>("KeyPreview", [](TCustomForm* F) { return F->KeyPreview; }, [](TCustomForm* F, bool V) { F->KeyPreview = V; });
  // Declared without a default; Loaded compares the value with the screen's resolution to decide
  // on scaling.
  P.Prop<int>("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch).NoDefault();
  P.Prop<TPosition>("Position", &TCustomForm::Position, &TCustomForm::SetPosition);
  P.Prop<bool>("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(1);
  P.Prop<TWindowState>("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState);
  P.Event("OnActivate", &TCustomForm::OnActivate);
  P.Event("OnClose", &TCustomForm::OnClose);
  P.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  P.Event("OnCreate", &TCustomForm::OnCreate);
  P.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  P.Event("OnDestroy", &TCustomForm::OnDestroy);
  P.Event("OnHide", &TCustomForm::OnHide);
  P.Event("OnShow", &TCustomForm::OnShow);
}

// The initializer runs during static initialization and registers TForm; the constant exists only
// to trigger it.
[[maybe_unused]] static const bool FormClassesRegistered = [] {
  RegisterClass<TForm>();
  return true;
}();
