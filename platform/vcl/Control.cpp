// TControl: the window-less base of every control, with its messages, mouse handling,
// alignment members, scaling and appearance.
#include <algorithm>
#include <cmath>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {
// The control that receives captured mouse input. It may have no window of its own, in which case
// the system capture sits on its parent's window.
TControl* GCaptureControl = nullptr;
// The control the mouse is over, as last reported to SetMouseControl.
TControl* GMouseControl = nullptr;
} // namespace

// Computes Number * Numerator / Denominator with a 64-bit product, rounding halves away from zero.
// MulDiv(5, 3, 2) gives (15 + 1) / 2 = 8, and MulDiv(-5, 3, 2) gives -8. The sign is applied after
// the division because integer division truncates toward zero. A zero denominator returns -1.
int MulDiv(int Number, int Numerator, int Denominator) {
  if (Denominator == 0) return -1;
  int64_t P = int64_t(Number) * Numerator;
  int64_t Half = std::abs(int64_t(Denominator)) / 2;
  int64_t R = (P >= 0) == (Denominator > 0) ? (std::abs(P) + Half) / std::abs(int64_t(Denominator))
                                             : -((std::abs(P) + Half) / std::abs(int64_t(Denominator)));
  return int(R);
}

TShiftState KeysToShiftState(uint32_t Keys) {
  TShiftState S;
  if (Keys & MK_SHIFT) S << ssShift;
  if (Keys & MK_CONTROL) S << ssCtrl;
  if (Keys & MK_LBUTTON) S << ssLeft;
  if (Keys & MK_RBUTTON) S << ssRight;
  if (Keys & MK_MBUTTON) S << ssMiddle;
  if (Keys & MK_XBUTTON1) S << ssExtra1;
  if (Keys & MK_XBUTTON2) S << ssExtra2;
  // Mouse messages carry no flag for Alt, so it is read from the keyboard state; a negative result
  // means the key is down.
  if (GetKeyState(VK_MENU) < 0) S << ssAlt;
  return S;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) S << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) S << ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) S << ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) S << ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) S << ssMiddle;
  return S;
}

// Builds the shift state for a key message from its LParam. Mouse buttons are left out, unlike in
// KeyboardStateToShiftState.
TShiftState KeyDataToShiftState(intptr_t KeyData) {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) S << ssCtrl;
  if (KeyData & 0x20000000) S << ssAlt; // context bit of system keys
  else if (GetKeyState(VK_MENU) < 0) S << ssAlt;
  return S;
}

TShiftState MouseShiftState(uintptr_t WParam) {
  TShiftState S = KeysToShiftState(uint32_t(LOWORD(WParam)));
  LPARAM Extra = GetMessageExtraInfo();
  // Windows marks mouse messages that it made from pen or touch input with a signature in the
  // extra info. Bit 0x80 then tells touch from pen.
  if ((Extra & SIGNATURE_MASK) == MI_WP_SIGNATURE) S << ((Extra & 0x80) ? ssTouch : ssPen);
  return S;
}

TControl* GetCaptureControl() { return GCaptureControl; }

void SetCaptureControl(TControl* Control) {
  // Cleared first so that the capture change below is not taken for a loss.
  GCaptureControl = nullptr;
  if (GetCapture()) ReleaseCapture();
  if (!Control) return;
  TControl* Owner = Control;
  // Windows can give the capture only to a window, so a window-less control borrows its parent's.
  // Without a parent or an allocated handle the function returns with no capture set.
  if (!dynamic_cast<TWinControl*>(Owner)) {
    if (!Owner->Parent()) return;
    Owner = Owner->Parent();
  }
  auto* W = static_cast<TWinControl*>(Owner);
  if (!W->HandleAllocated()) return;
  ::SetCapture(W->Handle());
  GCaptureControl = Control;
}

TControl* GetMouseControl() { return GMouseControl; }

void SetMouseControl(TControl* Control) {
  if (Control == GMouseControl) return;
  TControl* Old = GMouseControl;
  // The new control is stored before the messages go out, so handlers already see the current
  // state. A leave handler may itself move the mouse control on, which is why the enter message is
  // sent only if Control is still the current one.
  GMouseControl = Control;
  if (Old) Old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<intptr_t>(Old));
  if (Control && GMouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<intptr_t>(Control));
}

// Maps a cursor number to a system cursor. crNone yields a null handle, which hides the pointer,
// and numbers without a case here, such as crDrag or crHSplit, show the arrow.
HCURSOR CursorHandle(TCursor Cursor) {
  const char* Id = IDC_ARROW;
  switch (Cursor) {
    case crNone: return nullptr;
    case crCross: Id = IDC_CROSS; break;
    case crIBeam: Id = IDC_IBEAM; break;
    case crSizeNESW: Id = IDC_SIZENESW; break;
    case crSizeNS: Id = IDC_SIZENS; break;
    case crSizeNWSE: Id = IDC_SIZENWSE; break;
    case crSizeWE: Id = IDC_SIZEWE; break;
    case crUpArrow: Id = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: Id = IDC_WAIT; break;
    case crNo:
    case crNoDrop: Id = IDC_NO; break;
    case crAppStart: Id = IDC_APPSTARTING; break;
    case crHelp: Id = IDC_HELP; break;
    case crHandPoint: Id = IDC_HAND; break;
    case crSizeAll: Id = IDC_SIZEALL; break;
    default: break;
  }
  return LoadCursor(nullptr, Id);
}

// Pairs cursor numbers with their identifiers for the published Cursor property; the table is
// built on the first call.
const TIdentMap& CursorIdents() {
  static const TIdentMap Map{{
      {crDefault, "crDefault"}, {crNone, "crNone"}, {crArrow, "crArrow"}, {crCross, "crCross"},
      {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"}, {crSizeNWSE, "crSizeNWSE"},
      {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"}, {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"}, {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
      {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
      {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
  }};
  return Map;
}

// The part before the first bar: "Save|Saves the file" gives "Save". A hint without a bar serves
// whole as both the short and the long hint.
String GetShortHint(const String& Hint) {
  size_t P = Hint.find('|');
  return P == String::npos ? Hint : Hint.substr(0, P);
}

// The part after the first bar: "Save|Saves the file" gives "Saves the file".
String GetLongHint(const String& Hint) {
  size_t P = Hint.find('|');
  return P == String::npos ? Hint : Hint.substr(P + 1);
}

// --- TMargins --------------------------------------------------------------------------------

TMargins::TMargins(TControl* AControl, int ADefault)
    : FControl(AControl), FDefault(ADefault), FLeft(ADefault), FTop(ADefault), FRight(ADefault), FBottom(ADefault) {}

void TMargins::Assign(TPersistent* Source) {
  if (auto* M = dynamic_cast<TMargins*>(Source)) return SetBounds(M->FLeft, M->FTop, M->FRight, M->FBottom);
  TPersistent::Assign(Source);
}

// Sets the four sides together so that OnChange fires once, and the control realigns once, instead
// of up to four times.
void TMargins::SetBounds(int L, int T, int R, int B) {
  if (L == FLeft && T == FTop && R == FRight && B == FBottom) return;
  FLeft = L, FTop = T, FRight = R, FBottom = B;
  if (OnChange) OnChange(this);
}

TPersistent* TMargins::GetOwner() { return FControl; }

// --- TTouchManager ---------------------------------------------------------------------------

TTouchManager::TTouchManager(TControl* AControl) : FControl(AControl) {}

TPersistent* TTouchManager::GetOwner() { return FControl; }

void TTouchManager::Assign(TPersistent* Source) {
  auto* T = dynamic_cast<TTouchManager*>(Source);
  if (!T) return TPersistent::Assign(Source);
  // The fields are copied directly because SetTabletOptions would switch FParentTabletOptions off
  // and lose the source's setting.
  FInteractiveGestures = T->FInteractiveGestures;
  FGestureOptions = T->FGestureOptions;
  FTabletOptions = T->FTabletOptions;
  FParentTabletOptions = T->FParentTabletOptions;
  FControl->Perform(CM_TABLETOPTIONSCHANGED);
}

void TTouchManager::SetInteractiveGestures(TInteractiveGestures Value) {
  if (Value == FInteractiveGestures) return;
  FInteractiveGestures = Value;
  FControl->Perform(CM_STANDARDGESTURESCHANGED);
}

void TTouchManager::SetInteractiveGestureOptions(TInteractiveGestureOptions Value) {
  if (Value == FGestureOptions) return;
  FGestureOptions = Value;
  FControl->Perform(CM_STANDARDGESTURESCHANGED);
}

TTabletOptions TTouchManager::TabletOptions() const {
  // Climbs the parents until it meets a control that does not follow its parent or has none, and
  // returns that control's own options.
  if (FParentTabletOptions && FControl->Parent()) return FControl->Parent()->Touch()->TabletOptions();
  return FTabletOptions;
}

void TTouchManager::SetTabletOptions(TTabletOptions Value) {
  // Setting the same value still counts while the control follows its parent, since it turns the
  // inherited options into its own.
  if (Value == FTabletOptions && !FParentTabletOptions) return;
  FTabletOptions = Value;
  FParentTabletOptions = false;
  FControl->Perform(CM_TABLETOPTIONSCHANGED);
}

void TTouchManager::SetParentTabletOptions(bool Value) {
  if (Value == FParentTabletOptions) return;
  FParentTabletOptions = Value;
  FControl->Perform(CM_TABLETOPTIONSCHANGED);
}

// --- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FMargins(new TMargins(this)), FFont(new TFont), FTouch(new TTouchManager(this)) {
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csGestures};
  // The handlers are connected after the objects exist, so building the font and the margins does
  // not call back. From here on, a direct change to the font ends following the parent's font.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  FMargins->OnChange = TNotifyEvent(this, &TControl::MarginsChanged);
}

TControl::~TControl() {
  Destroying();
  // The global pointers must not outlive the control. Capture is released through
  // SetCaptureControl so that the system lets go too, while the mouse pointer is just cleared,
  // without a leave message to an object being destroyed.
  if (GCaptureControl == this) SetCaptureControl(nullptr);
  if (GMouseControl == this) GMouseControl = nullptr;
  if (ApplicationCreated()) Application->ControlDestroyed(this);
  if (FParent) FParent->RemoveControl(this);
  // Font and margins live until the members are destroyed after this body, so they are cut off
  // from a control that is already half gone.
  FFont->OnChange = nullptr;
  FMargins->OnChange = nullptr;
}

// Handles a message at once and returns its result, without the system's message queue. It enters
// through WndProc, so the conversion of double clicks applies here as well.
intptr_t TControl::Perform(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& Message) {
  // Without double-click support a second click is a plain press.
  if (!ControlStyle.Contains(csDoubleClicks)) {
    switch (Message.Msg) {
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDBLCLK:
      // Each double-click message lies the same distance above its button's press message, so one
      // subtraction serves all four: 0x203 becomes 0x201 and 0x206 becomes 0x204.
      case WM_XBUTTONDBLCLK: Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN; break;
    }
  }
  Dispatch(Message);
}

// The high word of WParam tells which extra button was used: 1 for the first, 2 for the second.
static TMouseButton XButton(uintptr_t WParam) { return HIWORD(WParam) == 2 ? mbExtra2 : mbExtra1; }

// Turns messages into calls of the handler methods and events. Mouse coordinates in LParam are
// relative to this control, except for the wheel and context menu messages, which carry screen
// coordinates. Messages without a case go on to the base class.
void TControl::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_LBUTTONDOWN: return HandleMouseDown(M, mbLeft, {});
    case WM_RBUTTONDOWN: return HandleMouseDown(M, mbRight, {});
    case WM_MBUTTONDOWN: return HandleMouseDown(M, mbMiddle, {});
    case WM_XBUTTONDOWN: return HandleMouseDown(M, XButton(M.WParam), {});
    case WM_LBUTTONDBLCLK:
      // A capture held by another control is cancelled first. Then OnDblClick is raised, before
      // the press itself is reported with ssDouble in its shift state.
      SendCancelMode(this);
      if (ControlStyle.Contains(csClickEvents)) DblClick();
      return HandleMouseDown(M, mbLeft, {ssDouble});
    case WM_RBUTTONDBLCLK: return HandleMouseDown(M, mbRight, {ssDouble});
    case WM_MBUTTONDBLCLK: return HandleMouseDown(M, mbMiddle, {ssDouble});
    case WM_XBUTTONDBLCLK: return HandleMouseDown(M, XButton(M.WParam), {ssDouble});
    case WM_LBUTTONUP: return HandleMouseUp(M, mbLeft);
    case WM_RBUTTONUP: return HandleMouseUp(M, mbRight);
    case WM_MBUTTONUP: return HandleMouseUp(M, mbMiddle);
    case WM_XBUTTONUP: return HandleMouseUp(M, XButton(M.WParam));
    case WM_MOUSEMOVE: {
      TPoint P = LParamToPoint(M.LParam);
      MouseMove(MouseShiftState(M.WParam), P.X, P.Y);
      return;
    }
    case WM_MOUSEWHEEL: return HandleMouseWheel(M);
    case CM_MOUSEWHEEL: {
      TPoint Screen = LParamToPoint(M.LParam);
      // The wheel distance is signed, so the high word must pass through int16_t: 0xFF88 is -120,
      // not 65416.
      int Delta = int16_t(HIWORD(M.WParam));
      // A wheel turn that nobody handles climbs from parent to parent until one handles it or the
      // top is reached.
      if (DoMouseWheel(MouseShiftState(M.WParam), Delta, Screen)) M.Result = 1;
      else if (FParent) M.Result = FParent->Perform(CM_MOUSEWHEEL, M.WParam, M.LParam);
      return;
    }
    case WM_CONTEXTMENU: return HandleContextMenu(M);
    case WM_CANCELMODE:
      // With csClicked gone, the button release that may still follow does not count as a click.
      ControlState >> csLButtonDown >> csClicked;
      if (GCaptureControl == this) SetCaptureControl(nullptr);
      return;
    case CM_MOUSEENTER:
      // LParam names the control the mouse entered. The parent gets the message with the child's
      // pointer in it, so this case does nothing there: the parent raises no OnMouseEnter and
      // passes nothing further up.
      if (M.LParam == 0 || M.LParam == reinterpret_cast<intptr_t>(this)) {
        if (OnMouseEnter) OnMouseEnter(this);
        if (FParent) FParent->Perform(CM_MOUSEENTER, 0, M.LParam ? M.LParam : reinterpret_cast<intptr_t>(this));
      }
      return;
    case CM_MOUSELEAVE:
      // Same rule as for entering: a parent told of its child's leave raises no OnMouseLeave of
      // its own.
      if (M.LParam == 0 || M.LParam == reinterpret_cast<intptr_t>(this)) {
        if (OnMouseLeave) OnMouseLeave(this);
        if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, M.LParam ? M.LParam : reinterpret_cast<intptr_t>(this));
      }
      return;
    // The whole rectangle counts as hit. HitTest treats a nonzero result as a hit, so a control
    // with another shape can answer 0 outside it.
    case CM_HITTEST: M.Result = HTCLIENT; return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED: Invalidate(); return;
    case CM_VISIBLECHANGED: return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor) {
        // A sender can pass the colour in LParam with a nonzero WParam; otherwise it is taken from
        // the parent, or left unchanged without one.
        TColor C = M.WParam ? TColor(M.LParam) : (FParent ? FParent->Color() : FColor);
        if (C != FColor) {
          FColor = C;
          Perform(CM_COLORCHANGED);
        }
        // Set again because a handler of the colour change that calls SetColor clears the flag,
        // even when the colour is the same.
        FParentColor = true;
      }
      return;
    case CM_PARENTFONTCHANGED: return ParentFontChanged();
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) FShowHint = FParent->ShowHint();
      return;
    case CM_CURSORCHANGED:
      // The visible pointer changes only if the mouse is over this control or captured by it. A
      // cursor set on Screen wins over the control's own, and crDefault on both ends as the arrow.
      if (GMouseControl == this || GCaptureControl == this) {
        TCursor C = Screen->Cursor() != crDefault ? Screen->Cursor() : FCursor;
        ::SetCursor(CursorHandle(C == crDefault ? crArrow : C));
      }
      return;
    case CM_PARENTTABLETOPTIONSCHANGED:
      if (FTouch->ParentTabletOptions()) Perform(CM_TABLETOPTIONSCHANGED);
      return;
    case CM_GESTURE: return HandleGesture(M);
    default: TComponent::Dispatch(M);
  }
}

void TControl::DefaultHandler(TMessage&) {}

// Common path of presses and double clicks. For the left button, capture and state flags are set
// before MouseDown, so its handler sees them and can still change them.
void TControl::HandleMouseDown(TMessage& M, TMouseButton Button, TShiftState Extra) {
  TPoint P = LParamToPoint(M.LParam);
  TShiftState Shift = MouseShiftState(M.WParam) + Extra;
  if (Button == mbLeft) {
    // With the capture, the release reaches this control even if the mouse has moved off it by
    // then.
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (ControlStyle.Contains(csClickEvents)) ControlState << csClicked;
    ControlState << csLButtonDown;
  }
  MouseDown(Button, Shift, P.X, P.Y);
}

void TControl::HandleMouseUp(TMessage& M, TMouseButton Button) {
  TPoint P = LParamToPoint(M.LParam);
  TShiftState Shift = MouseShiftState(M.WParam);
  if (Button == mbLeft) {
    // The capture is given up and the flags are cleared before Click, because its handler may open
    // a window or run for long. WasClicked keeps the answer meanwhile.
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    bool WasClicked = ControlState.Contains(csClicked);
    ControlState >> csClicked >> csLButtonDown;
    // A press that started here but is released outside the client area is no click.
    if (WasClicked && GetClientRect().Contains(P)) Click();
  }
  MouseUp(Button, Shift, P.X, P.Y);
  // Window-less controls get no context menu message from the system, so a right release makes
  // one, with its position converted to screen coordinates.
  if (Button == mbRight && !ControlStyle.Contains(csNoStdEvents)) {
    TPoint S = ClientToScreen(P);
    Perform(WM_CONTEXTMENU, 0, PointToLParam(S));
  }
}

void TControl::HandleMouseWheel(TMessage& M) { M.Result = Perform(CM_MOUSEWHEEL, M.WParam, M.LParam); }

bool TControl::IsControlPopupTarget(TPoint) { return FPopupMenu && FPopupMenu->AutoPopup; }

// Offers the context menu in a fixed order: the OnContextPopup event, the control's own menu, then
// the parent's. M.Result becomes 1 once the event or a menu has taken the request. LParam is
// passed up unchanged in screen coordinates, so each parent converts it with its own origin.
void TControl::HandleContextMenu(TMessage& M) {
  TPoint Screen = LParamToPoint(M.LParam);
  // The position (-1, -1) marks a request from the keyboard. It is handed to the event as it is,
  // and a menu of the control's own then opens at the control's top left corner.
  bool FromKeyboard = Screen.X == -1 && Screen.Y == -1;
  TPoint Client = FromKeyboard ? TPoint(-1, -1) : ScreenToClient(Screen);
  bool Handled = false;
  DoContextPopup(Client, Handled);
  if (Handled) {
    M.Result = 1;
    return;
  }
  if (!IsControlPopupTarget(Client)) {
    // Without a menu of its own the control offers its parent's.
    if (FParent) FParent->HandleContextMenu(M);
    return;
  }
  if (FromKeyboard) Screen = ClientToScreen({0, 0});
  // Set before Popup, so code that runs while the menu is open can tell which control it was
  // opened for.
  FPopupMenu->SetPopupComponent(this);
  FPopupMenu->Popup(Screen.X, Screen.Y);
  M.Result = 1;
}

void TControl::HandleGesture(TMessage& M) {
  auto* Info = reinterpret_cast<const TGestureEventInfo*>(M.LParam);
  bool Handled = false;
  // LParam carries a pointer to the gesture data; with a null pointer the gesture counts as not
  // handled.
  if (Info) DoGesture(*Info, Handled);
  M.Result = Handled;
}

void TControl::SendCancelMode(TControl*) {
  // A control that holds the capture itself is left alone, so its own press is not cancelled.
  if (GCaptureControl && GCaptureControl != this) GCaptureControl->Perform(WM_CANCELMODE);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  return Handled;
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  if (OnGesture) OnGesture(this, EventInfo, Handled);
}

void TControl::DoTouch() {
  if (OnTouch) OnTouch(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::HitTest(TPoint P) { return Perform(CM_HITTEST, 0, PointToLParam(P)) != 0; }

bool TControl::MouseCapture() const { return GCaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
  // Also keeps a control that does not hold the capture from releasing another control's.
  if (Value == MouseCapture()) return;
  SetCaptureControl(Value ? this : nullptr);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// --- tree ------------------------------------------------------------------------------------

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // FParent is not written here: RemoveControl and InsertControl keep it in step with the parents'
  // lists. Leaving the old parent first keeps the control out of two lists at once.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // An owner that is not a window control cannot be a parent, so it is ignored and the present
  // parent stays.
  if (auto* W = dynamic_cast<TWinControl*>(Value)) SetParent(W);
}

TCustomForm* TControl::GetParentForm() const {
  const TControl* C = this;
  while (C->FParent) C = C->FParent;
  // The topmost control counts only if it is a form; a control in a tree not yet placed on one
  // gets nullptr.
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(C));
}

void TControl::BringToFront() {
  if (!FParent) return;
  // The parent's list runs from back to front, so the last entry is the front control and
  // SendToBack inserts at the start.
  auto& L = FParent->FControls;
  auto It = std::find(L.begin(), L.end(), this);
  if (It == L.end()) return;
  L.erase(It);
  L.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& L = FParent->FControls;
  auto It = std::find(L.begin(), L.end(), this);
  if (It == L.end()) return;
  L.erase(It);
  L.insert(L.begin(), this);
  Invalidate();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The menu may belong to another owner. SetPopupMenu asked for its removal notice, so the
  // pointer is cleared here before it can dangle.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (Value == FPopupMenu) return;
  // The old menu's link is cut before the new one is made, so freeing the old menu no longer
  // concerns this control.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// --- bounds ----------------------------------------------------------------------------------

TRect TControl::GetClientRect() { return {0, 0, FWidth, FHeight}; }

void TControl::SetClientSize(int AWidth, int AHeight) {
  TRect R = GetClientRect();
  // Adds the missing client size to the outer size, which keeps borders intact. With width 200 and
  // client width 184, asking for 300 gives 200 + 300 - 184 = 316.
  SetBounds(FLeft, FTop, FWidth + AWidth - R.Width(), FHeight + AHeight - R.Height());
}

TPoint TControl::ClientOrigin() const {
  // A control without a parent takes its own position as screen coordinates; the others add theirs
  // to the parent's origin, level by level.
  if (!FParent) return {FLeft, FTop};
  TPoint P = FParent->ClientOrigin();
  return {P.X + FLeft, P.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const { return P + ClientOrigin(); }
TPoint TControl::ScreenToClient(TPoint P) const { return P - ClientOrigin(); }

TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
  const TControl* C = this;
  // Adds up positions until AParent is reached: a button at (5, 5) in a panel at (20, 10) turns
  // (1, 1) into (26, 16) for the panel's parent. If AParent is not among the parents, the sum runs
  // to the top.
  while (C && C != AParent) {
    P = P + TPoint(C->FLeft, C->FTop);
    C = C->FParent;
  }
  return P;
}

// Stores the bounds without repainting or aligning; SetBounds adds those steps around it.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  if (!FParent) return;
  TRect C = FParent->GetClientRect();
  // Holds the distances from the control's right and bottom edges to the parent's. In a 400 by 300
  // client area, a control at (10, 20) sized 100 by 25 gives 290 and 255.
  FAnchorOrigin = {C.Width() - (FLeft + FWidth), C.Height() - (FTop + FHeight)};
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool SizeChanged = AWidth != FWidth || AHeight != FHeight;
  // The old area is invalidated before the fields change and the new one after aligning, so both
  // the place left behind and the place taken are repainted.
  InvalidateControl(FVisible, false);
  UpdateBoundsRect(Bounds(ALeft, ATop, AWidth, AHeight));
  Perform(WM_WINDOWPOSCHANGED);
  RequestAlign();
  InvalidateControl(FVisible, false);
  // Resize is held back during loading, when bounds are set piece by piece from the form resource.
  if (SizeChanged && !ComponentStateHas(csLoading)) Resize();
}

void TControl::RequestAlign() {
  // During loading, a control without alignment asks for none; Loaded sends the request again for
  // it.
  if (FParent && (FAlign != alNone || !ComponentStateHas(csLoading))) FParent->AlignControl(this);
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  TAlign Old = FAlign;
  FAlign = Value;
  // An aligned control is anchored to the edges it touches. Leaving an alignment for none goes
  // back to left and top, but anchors set while Align was already alNone stay.
  if (Value == alLeft || Value == alRight) FAnchors = {akLeft, akTop, akBottom};
  else if (Value == alTop || Value == alBottom) FAnchors = {akLeft, akTop, akRight};
  else if (Value == alClient) FAnchors = {akLeft, akTop, akRight, akBottom};
  else if (Old != alNone) FAnchors = {akLeft, akTop};
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (Value == FAlignWithMargins) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::MarginsChanged(TObject*) {
  if (FAlignWithMargins) RequestAlign();
}

void TControl::ScaleBy(int M, int D) {
  // The parent's aligning is held back until all the bounds are scaled, so it does not act on
  // half-scaled values.
  if (FParent) FParent->DisableAlign();
  ChangeScale(M, D);
  if (FParent) FParent->EnableAlign();
}

void TControl::ChangeScale(int M, int D) {
  if (M == D) return;
  int L = MulDiv(FLeft, M, D), T = MulDiv(FTop, M, D);
  // The right and bottom edges are scaled and the size taken from the difference, so neighbours
  // that touched still touch. At 3/2, left 3 and width 3 become left 5 and right edge 9, hence
  // width 4; a neighbour at 6 also lands on 9. Scaling the width alone would give 5 and an
  // overlap.
  int W = MulDiv(FLeft + FWidth, M, D) - L, H = MulDiv(FTop + FHeight, M, D) - T;
  // An inherited font gets its size from the parent. Scaling it here would also call FontChanged
  // and end the inheritance.
  if (!FParentFont) FFont->SetHeight(MulDiv(FFont->Height(), M, D));
  FMargins->SetBounds(MulDiv(FMargins->Left(), M, D), MulDiv(FMargins->Top(), M, D), MulDiv(FMargins->Right(), M, D),
                      MulDiv(FMargins->Bottom(), M, D));
  SetBounds(L, T, W, H);
}

// --- state and appearance --------------------------------------------------------------------

bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  VisibleChanging();
  // Hiding and showing pass true instead of FVisible, because the area needs repainting in both
  // cases. Hiding invalidates before the change, showing after it.
  if (!Value) InvalidateControl(true, false);
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value);
  if (Value) InvalidateControl(true, false);
  RequestAlign();
  // A hidden control can no longer be under the mouse, so it gets its leave message now.
  if (!Value && GMouseControl == this) SetMouseControl(nullptr);
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

// A control counts as enabled only if all its parents are too; the Enabled property shows just its
// own flag.
bool TControl::IsEnabled() const {
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FEnabled) return false;
  return true;
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) {
    // Naming a colour makes it the control's own, even if it equals the inherited one.
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  if (Value && FParent) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::ParentColorChanged() { Perform(CM_PARENTCOLORCHANGED); }

void TControl::FontChanged(TObject*) {
  // A font of its own (also one read from a form resource) no longer follows the parent's.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value && FParent) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  // The handler is detached during the copy, because FontChanged would take it for a font of the
  // control's own and clear FParentFont. The change message is therefore sent by hand afterwards.
  FFont->OnChange = nullptr;
  FFont->Assign(FParent->Font());
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  Perform(CM_FONTCHANGED);
}

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  Perform(CM_TEXTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value) {
  // Cleared before the comparison, so setting the value already shown still stops following the
  // parent.
  FParentShowHint = false;
  if (Value == FShowHint) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (Value) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::Loaded() {
  // Clears csLoading first, so that the RequestAlign at the end also works for controls without
  // alignment.
  TComponent::Loaded();
  if (FParent) {
    // The parent's own properties may have been read after this control was attached, so inherited
    // values are fetched again now.
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentFont) ParentFontChanged();
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
  }
  // The distances to the parent's edges are measured again from the bounds that loading left.
  UpdateAnchorRules();
  RequestAlign();
}

// --- painting --------------------------------------------------------------------------------

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // A window-less control has no window to invalidate, so its rectangle is marked in the parent's,
  // in the parent's client coordinates. An opaque control covers its area fully, so the background
  // is not erased for it.
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  RECT R = ToRECT(BoundsRect());
  ::InvalidateRect(FParent->Handle(), &R, !IsOpaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, ControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::GetRect_Opacity(TRect& R) {
  // Gives the area that fully hides what lies behind. The style alone is not enough: with
  // FPaintAlpha below 256 the rectangle comes back empty.
  if (ControlStyle.Contains(csOpaque) && FPaintAlpha >= 256) R = {0, 0, FWidth, FHeight};
  else R = TRect();
}

void TControl::GetRect_Outside(TRect& R) { R = {0, 0, FWidth, FHeight}; }

// Creates a new region on each call, which the caller owns and must free with DeleteObject.
HRGN TControl::GetRgn_BaseClip() {
  TRect R;
  GetRect_Outside(R);
  return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
}

// --- published properties --------------------------------------------------------------------

VCL_PUBLISH(TMargins) {
  P.Prop<int>("Left", &TMargins::Left, &TMargins::SetLeft).Default(3);
  P.Prop<int>("Top", &TMargins::Top, &TMargins::SetTop).Default(3);
  P.Prop<int>("Right", &TMargins::Right, &TMargins::SetRight).Default(3);
  P.Prop<int>("Bottom", &TMargins::Bottom, &TMargins::SetBottom).Default(3);
}

VCL_PUBLISH(TPadding) {
  P.Prop<int>("Left", &TMargins::Left, &TMargins::SetLeft);
  P.Prop<int>("Top", &TMargins::Top, &TMargins::SetTop);
  P.Prop<int>("Right", &TMargins::Right, &TMargins::SetRight);
  P.Prop<int>("Bottom", &TMargins::Bottom, &TMargins::SetBottom);
}

VCL_PUBLISH(TTouchManager) {
  P.Prop<TInteractiveGestures>("InteractiveGestures", &TTouchManager::InteractiveGestures,
                               &TTouchManager::SetInteractiveGestures);
  P.Prop<TInteractiveGestureOptions>("InteractiveGestureOptions", &TTouchManager::InteractiveGestureOptions,
                                     &TTouchManager::SetInteractiveGestureOptions)
      .Default(int64_t(TInteractiveGestureOptions{igoPanSingleFingerHorizontal, igoPanSingleFingerVertical, igoPanInertia,
                                                  igoPanGutter, igoParentPassthrough}.Bits()));
  P.Prop<bool>("ParentTabletOptions", &TTouchManager::ParentTabletOptions, &TTouchManager::SetParentTabletOptions).Default(1);
  // Stored only if the options are the control's own. While following, the getter returns the
  // parent's value, and reading a stored one back through the setter would switch
  // ParentTabletOptions off.
  P.Prop<TTabletOptions>("TabletOptions", &TTouchManager::TabletOptions, &TTouchManager::SetTabletOptions)
      .NoDefault()
      .Stored([](TObject* O) { return !static_cast<TTouchManager*>(O)->ParentTabletOptions(); });
}

VCL_PUBLISH(TControl) {
  P.Prop<int>("Left", &TControl::Left, &TControl::SetLeft).NoDefault();
  P.Prop<int>("Top", &TControl::Top, &TControl::SetTop).NoDefault();
  P.Prop<int>("Width", &TControl::Width, &TControl::SetWidth).NoDefault();
  P.Prop<int>("Height", &TControl::Height, &TControl::SetHeight).NoDefault();
  P.Prop<int>("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).Stored([](TObject*) { return false; });
  P.Prop<int>("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).Stored([](TObject*) { return false; });
  P.Prop<TAlign>("Align", &TControl::Align, &TControl::SetAlign);
  P.Prop<TAnchors>("Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(int64_t(TAnchors{akLeft, akTop}.Bits()));
  P.Prop<bool>("AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins);
  P.Object("Margins", [](TControl* C) -> TPersistent* { return C->Margins(); });
  P.Prop<String>("Caption", &TControl::Caption, &TControl::SetCaption)
      .Stored([](TObject* O) { return static_cast<TControl*>(O)->ControlStyle.Contains(csSetCaption); });
  // Skipped while the parent's colour is followed, since SetColor on reading would clear
  // ParentColor. Font and ShowHint below follow the same rule for the same reason.
  P.IdentProp("Color", ColorIdents(), &TControl::Color, [](TControl* C, int64_t V) { C->SetColor(TColor(V)); })
      .NoDefault()
      .Stored([](TObject* O) { return !static_cast<TControl*>(O)->ParentColor(); });
  P.Prop<bool>("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(1);
  P.Object("Font", [](TControl* C) -> TPersistent* { return C->Font(); })
      .Stored([](TObject* O) { return !static_cast<TControl*>(O)->ParentFont(); });
  P.Prop<bool>("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(1);
  P.IdentProp("Cursor", CursorIdents(), &TControl::Cursor, [](TControl* C, int64_t V) { C->SetCursor(TCursor(V)); });
  P.Prop<String>("Hint", &TControl::Hint, &TControl::SetHint);
  P.Prop<bool>("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
      .Stored([](TObject* O) { return !static_cast<TControl*>(O)->ParentShowHint(); });
  P.Prop<bool>("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(1);
  P.Component<TPopupMenu>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  P.Object("Touch", [](TControl* C) -> TPersistent* { return C->Touch(); });
  P.Prop<bool>("Visible", &TControl::Visible, &TControl::SetVisible).Default(1);
  P.Prop<bool>("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(1);
  P.Event("OnClick", &TControl::OnClick);
  P.Event("OnContextPopup", &TControl::OnContextPopup);
  P.Event("OnDblClick", &TControl::OnDblClick);
  P.Event("OnGesture", &TControl::OnGesture);
  P.Event("OnMouseDown", &TControl::OnMouseDown);
  P.Event("OnMouseEnter", &TControl::OnMouseEnter);
  P.Event("OnMouseLeave", &TControl::OnMouseLeave);
  P.Event("OnMouseMove", &TControl::OnMouseMove);
  P.Event("OnMouseUp", &TControl::OnMouseUp);
  P.Event("OnMouseWheel", &TControl::OnMouseWheel);
  P.Event("OnResize", &TControl::OnResize);
}
