// Controls: TControl (window-less) and TWinControl (with a window of the window system),
// their messages, mouse, keyboard, focus, alignment, scaling, hints and touch settings.
#pragma once

#include <memory>
#include <vector>

#include "platform/system/WinSystem.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

class TControl;
class TWinControl;
class TPopupMenu;
class TCustomForm;

// Control notifications (sent with Perform, never through the window system).
enum : uint32_t {
  CM_BASE = 0xB000,
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_GOTFOCUS = CM_BASE + 2,
  CM_LOSTFOCUS = CM_BASE + 3,
  CM_CANCELMODE = CM_BASE + 4,
  CM_DIALOGKEY = CM_BASE + 5,    // WParam key; Result non-zero when taken
  CM_DIALOGCHAR = CM_BASE + 6,   // WParam character; Result non-zero when taken
  CM_FOCUSCHANGED = CM_BASE + 7,
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9, // WParam 1: LParam carries the colour to take
  CM_HITTEST = CM_BASE + 10,     // LParam packed client point; Result non-zero: the control takes it
  CM_VISIBLECHANGED = CM_BASE + 11,
  CM_ENABLEDCHANGED = CM_BASE + 12,
  CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,  // LParam the control entered
  CM_MOUSELEAVE = CM_BASE + 20,  // LParam the control left
  CM_MENUCHANGED = CM_BASE + 21,
  CM_BUTTONPRESSED = CM_BASE + 24,
  CM_SHOWINGCHANGED = CM_BASE + 25,
  CM_ENTER = CM_BASE + 26,
  CM_EXIT = CM_BASE + 27,
  CM_RELEASE = CM_BASE + 33,
  CM_SHOWHINTCHANGED = CM_BASE + 34,
  CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
  CM_TABSTOPCHANGED = CM_BASE + 40,
  CM_CONTROLLISTCHANGE = CM_BASE + 44, // WParam control, LParam 1 inserted / 0 removed
  CM_CHILDKEY = CM_BASE + 45,
  CM_HINTSHOW = CM_BASE + 48,
  CM_RECREATEWND = CM_BASE + 51,
  CM_INVALIDATE = CM_BASE + 52,
  CM_CONTROLCHANGE = CM_BASE + 54,
  CM_CHANGED = CM_BASE + 55,
  CM_MOUSEWHEEL = CM_BASE + 67,  // WParam as WM_MOUSEWHEEL, LParam screen point; Result non-zero when taken
  CM_ISSHORTCUT = CM_BASE + 68,
  CM_MOUSEACTIVATE = CM_BASE + 75,
  CM_PARENTTABLETOPTIONSCHANGED = CM_BASE + 88,
  CM_TABLETOPTIONSCHANGED = CM_BASE + 89,
  CM_GESTURE = CM_BASE + 90,     // LParam points to TGestureEventInfo
  CM_STANDARDGESTURESCHANGED = CM_BASE + 91,
};
// Messages reflected back to the control they were meant for (CN_BASE + the window message).
enum : uint32_t { CN_BASE = 0xBC00 };
inline constexpr uint32_t CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr uint32_t CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr uint32_t CN_CHAR = CN_BASE + WM_CHAR;
inline constexpr uint32_t CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr uint32_t CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
inline constexpr uint32_t CN_KEYFIRST = CN_BASE + WM_KEYFIRST;
inline constexpr uint32_t CN_KEYLAST = CN_BASE + WM_KEYLAST;
inline constexpr uint32_t CN_COMMAND = CN_BASE + WM_COMMAND;

enum TShiftStateItem {
  ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch, ssPen, ssCommand,
  ssHorizontal, ssExtra1, ssExtra2
};
using TShiftState = TSet<TShiftStateItem>;
enum TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

// Key state of a mouse or key message (MK_ bits) plus Alt from the keyboard, and the touch or
// pen mark of the message's extra information.
TShiftState KeysToShiftState(uint32_t Keys);
TShiftState KeyDataToShiftState(intptr_t KeyData);
TShiftState MouseShiftState(uintptr_t WParam);
TShiftState KeyboardStateToShiftState();

enum TControlStyleItem {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents,
  csNeedsBorderPaint, csParentBackground, csPannable, csAlignWithMargins, csGestures,
  csPaintBlackOpaqueOnGlass, csOverrideStylePaint,
  csTouch,            // touch-aware: a right press made by touch arms no context menu
  csQuickTransparent  // does not cover what lies behind it
};
using TControlStyle = TSet<TControlStyleItem>;

enum TControlStateItem {
  csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
  csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking, csDesignerHide, csPanning,
  csRecreating, csAligning, csGlassPaint, csPrintClient
};
using TControlState = TSet<TControlStateItem>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
VCL_ENUM_INFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
VCL_ENUM_INFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
VCL_ENUM_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

using TCursor = int;
enum : int {
  crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
  crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22, crSize = -22
};
const TIdentMap& CursorIdents();

using TModalResult = int;
enum : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// Spacing on four sides with a change event (margins around a control, padding inside).
class TMargins : public TPersistent {
  VCL_CLASS(TMargins, TPersistent)
public:
  explicit TMargins(TControl* AControl, int ADefault = 3);
  void Assign(TPersistent* Source) override;
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int V) { SetBounds(V, FTop, FRight, FBottom); }
  void SetTop(int V) { SetBounds(FLeft, V, FRight, FBottom); }
  void SetRight(int V) { SetBounds(FLeft, FTop, V, FBottom); }
  void SetBottom(int V) { SetBounds(FLeft, FTop, FRight, V); }
  void SetBounds(int L, int T, int R, int B);
  TPersistent* GetOwner() override;
  int DefaultValue() const { return FDefault; }
  TNotifyEvent OnChange;

private:
  TControl* FControl;
  int FDefault;
  int FLeft, FTop, FRight, FBottom;
};

class TPadding : public TMargins {
  VCL_CLASS(TPadding, TMargins)
public:
  explicit TPadding(TControl* AControl) : TMargins(AControl, 0) {}
};

// Touch settings of a control: its interactive gestures and tablet options, the latter
// optionally taken from the parent.
enum TInteractiveGesture { igZoom, igPan, igRotate, igTwoFingerTap, igPressAndTap };
using TInteractiveGestures = TSet<TInteractiveGesture>;
enum TInteractiveGestureOption {
  igoPanSingleFingerHorizontal, igoPanSingleFingerVertical, igoPanInertia, igoPanGutter,
  igoParentPassthrough
};
using TInteractiveGestureOptions = TSet<TInteractiveGestureOption>;
enum TTabletOption {
  toPressAndHold, toPenTapFeedback, toPenBarrelFeedback, toTouchUIForceOn, toTouchUIForceOff,
  toTouchSwitch, toFlicks, toSmoothScrolling, toFlickFallbackKeys
};
using TTabletOptions = TSet<TTabletOption>;
VCL_ENUM_INFO(TInteractiveGesture, "igZoom", "igPan", "igRotate", "igTwoFingerTap", "igPressAndTap")
VCL_ENUM_INFO(TInteractiveGestureOption, "igoPanSingleFingerHorizontal", "igoPanSingleFingerVertical", "igoPanInertia",
              "igoPanGutter", "igoParentPassthrough")
VCL_ENUM_INFO(TTabletOption, "toPressAndHold", "toPenTapFeedback", "toPenBarrelFeedback", "toTouchUIForceOn",
              "toTouchUIForceOff", "toTouchSwitch", "toFlicks", "toSmoothScrolling", "toFlickFallbackKeys")

class TTouchManager : public TPersistent {
  VCL_CLASS(TTouchManager, TPersistent)
public:
  explicit TTouchManager(TControl* AControl);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TInteractiveGestures InteractiveGestures() const { return FInteractiveGestures; }
  void SetInteractiveGestures(TInteractiveGestures Value);
  TInteractiveGestureOptions InteractiveGestureOptions() const { return FGestureOptions; }
  void SetInteractiveGestureOptions(TInteractiveGestureOptions Value);
  // The options in force: the parent's while ParentTabletOptions holds.
  TTabletOptions TabletOptions() const;
  void SetTabletOptions(TTabletOptions Value);
  bool ParentTabletOptions() const { return FParentTabletOptions; }
  void SetParentTabletOptions(bool Value);

private:
  TControl* FControl;
  TInteractiveGestures FInteractiveGestures;
  TInteractiveGestureOptions FGestureOptions{igoPanSingleFingerHorizontal, igoPanSingleFingerVertical,
                                             igoPanInertia, igoPanGutter, igoParentPassthrough};
  TTabletOptions FTabletOptions{toPressAndHold};
  bool FParentTabletOptions = true;
};

enum TInteractiveGestureId { igiBegin = 1, igiEnd = 2, igiZoom = 3, igiPan = 4, igiRotate = 5,
                             igiTwoFingerTap = 6, igiPressAndTap = 7 };
enum TInteractiveGestureFlag { gfBegin, gfInertia, gfEnd };
using TInteractiveGestureFlags = TSet<TInteractiveGestureFlag>;
struct TGestureEventInfo {
  int GestureID = 0;           // TInteractiveGestureId
  TPoint Location;             // client coordinates of the receiving control
  TInteractiveGestureFlags Flags;
  int Distance = 0;            // zoom, two-finger tap: distance between the fingers
  double Angle = 0;            // rotate: radians
  TPoint InertiaVector;        // pan
  TPoint TapLocation;          // press and tap
};

using TMouseEvent = TDelegate<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TDelegate<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = TDelegate<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = TDelegate<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = TDelegate<void(TObject* Sender, char32_t& Key)>;
using TContextPopupEvent = TDelegate<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TGestureEvent = TDelegate<void(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled)>;
using TAlignPositionEvent = TDelegate<void(TWinControl* Sender, TControl* Control, int& NewLeft, int& NewTop,
                                           int& NewWidth, int& NewHeight, TRect& AlignRect)>;

// Packs a client point the way mouse messages carry it.
inline intptr_t PointToLParam(TPoint P) { return intptr_t(uint32_t(uint16_t(P.X)) | (uint32_t(uint16_t(P.Y)) << 16)); }
inline TPoint LParamToPoint(intptr_t L) { return {int16_t(L & 0xFFFF), int16_t((L >> 16) & 0xFFFF)}; }

class TControl : public TComponent {
  VCL_CLASS(TControl, TComponent)
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Messages.
  intptr_t Perform(uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0);
  virtual void WndProc(TMessage& Message);
  void Dispatch(TMessage& Message) override;
  TNotifyEvent OnTouch;

  // Tree.
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() const override { return true; }
  void BringToFront();
  void SendToBack();
  // The form the control sits on (nullptr when none).
  TCustomForm* GetParentForm() const;

  // Bounds, in the parent's client coordinates.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual TRect GetClientRect();
  TRect ClientRect() { return GetClientRect(); }
  int ClientWidth() { return GetClientRect().Width(); }
  int ClientHeight() { return GetClientRect().Height(); }
  void SetClientWidth(int V) { SetClientSize(V, ClientHeight()); }
  void SetClientHeight(int V) { SetClientSize(ClientWidth(), V); }
  virtual void SetClientSize(int AWidth, int AHeight);
  virtual TPoint ClientOrigin() const; // screen position of the client area's top-left
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  TPoint ClientToParent(TPoint P, TWinControl* AParent = nullptr) const;

  // Alignment.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  TMargins* Margins() const { return FMargins.get(); }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }

  // Scaling by M/D: position, size, own font and margins, and for containers their children.
  void ScaleBy(int M, int D);
  virtual void ChangeScale(int M, int D);

  // Visibility and state.
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible along the whole parent chain up to a shown window.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  bool IsEnabled() const; // enabled along the parent chain
  TControlStyle ControlStyle;
  TControlState ControlState;

  // Appearance.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const String& Caption() const { return FText; }
  void SetCaption(const String& Value) { SetText(Value); }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // Hints: "short|long".
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);

  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  TTouchManager* Touch() const { return FTouch.get(); }
  void SetTouch(TTouchManager* Value) { FTouch->Assign(Value); }

  // Mouse capture; a window-less control captures through its parent's window.
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // Painting.
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // Members every framework control has.
  TCanvas* FCanvas = nullptr;  // the control's canvas; owned by the class that creates it
  int FPaintAlpha = 256;       // 256 and above opaque, 1..255 translucent, 0 or less not painted
  virtual void DoTouch();
  virtual void Paint() {}
  // The opaque part of the control in its own coordinates (empty when translucent).
  virtual void GetRect_Opacity(TRect& R);
  // The area the control paints in its own coordinates; may exceed its bounds.
  virtual void GetRect_Outside(TRect& R);
  // A new region of GetRect_Outside; the caller deletes it.
  virtual HRGN GetRgn_BaseClip();

  virtual void Click();
  virtual void DblClick();
  // Asks whether the control takes the mouse at a client point (CM_HITTEST).
  bool HitTest(TPoint P);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;
  TGestureEvent OnGesture;

  // Font and colour changes reach children through these.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();

  void Loaded() override;

protected:
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  // Answers true when the wheel message was handled.
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled);
  virtual void Resize();
  virtual void RequestAlign();
  virtual void VisibleChanging() {}
  void SendCancelMode(TControl* Sender);
  // Invalidates the control's rectangle on its parent's window.
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  void UpdateAnchorRules();
  void UpdateBoundsRect(const TRect& R);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefaultHandler(TMessage& Message) override;
  virtual void FontChanged(TObject* Sender);
  virtual void MarginsChanged(TObject* Sender);
  bool IsControlPopupTarget(TPoint MousePos);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;

private:
  void HandleMouseDown(TMessage& M, TMouseButton Button, TShiftState Extra);
  void HandleMouseUp(TMessage& M, TMouseButton Button);
  void HandleContextMenu(TMessage& M);
  void HandleMouseWheel(TMessage& M);
  void HandleGesture(TMessage& M);
  friend class TWinControl;
  friend class TTouchManager;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TPoint FAnchorOrigin;      // distances of the right and bottom edges from the parent's
  bool FAlignWithMargins = false;
  std::unique_ptr<TMargins> FMargins;
  TColor FColor = clWindow;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  String FText;
  TCursor FCursor = crDefault;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TPopupMenu* FPopupMenu = nullptr;
  std::unique_ptr<TTouchManager> FTouch;
};

// Parameters of the window a windowed control creates.
struct TCreateParams {
  String Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  uint32_t ClassStyle = 0;
  String WinClassName;
};

class TWinControl : public TControl {
  VCL_CLASS(TWinControl, TControl)
public:
  explicit TWinControl(TComponent* AOwner);
  // A control made for a foreign parent window (e.g. a host's).
  static TWinControl* CreateParented(HWND ParentWindow);
  ~TWinControl() override;

  // Window.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // A parent window outside the class library (used when Parent is nullptr).
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  void DestroyHandle();
  void RecreateWnd();

  // Children: window-less ones below windowed ones, each list bottom to top.
  int ControlCount() const { return int(FControls.size() + FWinControls.size()); }
  TControl* Controls(int Index) const;
  const std::vector<TControl*>& GraphicControls() const { return FControls; }
  const std::vector<TWinControl*>& WinControls() const { return FWinControls; }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The topmost visible child at a client point; AllowDisabled includes disabled ones,
  // AllLevels descends into windowed children.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false, bool AllLevels = false);
  void GetChildren(std::vector<TComponent*>& List, TComponent* Root) const override;

  // Alignment of children.
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void Realign();
  TPadding* Padding() const { return FPadding.get(); }
  void SetPadding(TPadding* Value) { FPadding->Assign(Value); }
  TAlignPositionEvent OnAlignPosition;

  // Focus and keys.
  virtual bool CanFocus() const;
  virtual bool Focused() const;
  virtual void SetFocus();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value) { FTabStop = Value; }
  int TabOrder() const;
  void SetTabOrder(int Value);
  // The next (or previous) focusable control after CurControl among this one's descendants.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Sends Msg to every child control.
  void Broadcast(TMessage& Message);
  void PaintControls(HDC DC, TControl* First);

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() override;
  TPoint ClientOrigin() const override;
  bool Showing() const override;
  void SetVisible(bool Value) override;
  void SetEnabled(bool Value) override;
  void ChangeScale(int M, int D) override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  // The colour controls on this one are painted over (framework controls refine it).
  virtual TColor GetBackColor() { return Color(); }

  // Finds the control of a window of this class library (nullptr for foreign windows).
  static TWinControl* FindControl(HWND Wnd);

protected:
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWindowHandle();
  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage& Message);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  void AlignControl(TControl* AControl);
  virtual bool DoKeyDown(uint16_t& Key, TShiftState Shift);
  virtual bool DoKeyUp(uint16_t& Key, TShiftState Shift);
  virtual bool DoKeyPress(char32_t& Key);
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char32_t& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // Routes a mouse message to the window-less child under the pointer or holding the capture.
  bool IsControlMouseMsg(TMessage& Message);
  void UpdateShowing();
  void Loaded() override;

  HWND FHandle = nullptr;

private:
  static intptr_t InitWndProc(HWND Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
  void MainWndProc(TMessage& Message);
  void TrackMouseControl(TPoint ClientPos);
  void HandleWindowPosChanged(TMessage& M);
  void HandleSetCursor(TMessage& M);
  void HandleCaptureChanged(TMessage& M);
  bool HandleKey(TMessage& M);
  void DoAlign(TAlign AAlign, TRect& Rect);
  void AnchorChildren();
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  HWND FParentWindow = nullptr;
  int FAlignLevel = 0;
  std::unique_ptr<TPadding> FPadding;
  bool FTabStop = false;
  bool FShowing = false;
  friend class TControl;
};

// A canvas for a control: binds to the paint context or, when asked without one, to a
// context of the control's window (the parent's for a window-less control).
class TControlCanvas : public TCanvas {
  VCL_CLASS(TControlCanvas, TCanvas)
public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  virtual void SetControl(TControl* AControl);
  void FreeHandle();

protected:
  void CreateHandle() override;

private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// A window-less control with its own canvas.
class TGraphicControl : public TControl {
  VCL_CLASS(TGraphicControl, TControl)
public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas; }
  void Dispatch(TMessage& Message) override;
};

// A windowed control with its own canvas that paints in Paint.
class TCustomControl : public TWinControl {
  VCL_CLASS(TCustomControl, TWinControl)
public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas; }

protected:
  void PaintWindow(HDC DC) override;
};

// The control that holds the mouse capture (window-less controls included).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control under the pointer as mouse moves report it; changing it sends CM_MOUSELEAVE to
// the old one and CM_MOUSEENTER to the new one.
TControl* GetMouseControl();
void SetMouseControl(TControl* Control);
// Registers a window class of this copy of the class library and answers its name: the
// name carries the copy's address, so that two copies in one process (a host's and a
// plugin's) never share a window procedure. Registering a name again answers the same.
String RegisterWindowClass(const String& Name, uint32_t Style, WNDPROC Proc);
// Windows of the class library that belong to no control (application, popup list).
void AddLibraryWindow(HWND Wnd);
void RemoveLibraryWindow(HWND Wnd);
// Before this copy of the library is unloaded (a plugin's): destroys its remaining windows,
// unregisters its window classes and detaches the application from the thread's idle
// handling, so that nothing in the window system points into unloaded code.
void DoneClassLibrary();

// The window system's cursor for a cursor value.
HCURSOR CursorHandle(TCursor Cursor);
int MulDiv(int Number, int Numerator, int Denominator); // rounded, halves away from zero
// The control of this class library at a screen point (the deepest one; disabled ones when asked).
TControl* FindDragTarget(TPoint Pos, bool AllowDisabled);
TControl* FindVCLWindow(TPoint Pos);
// Hint halves: the text before the first "|" and after it (all of it when there is none).
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
