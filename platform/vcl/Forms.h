// Forms, the application object, the screen and the mouse.
#pragma once

#include <vector>

#include "platform/vcl/Controls.h"

class TMenuItem;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;
VCL_ENUM_INFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
VCL_ENUM_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
VCL_ENUM_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
VCL_ENUM_INFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

using TCloseEvent = TDelegate<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TDelegate<void(TObject* Sender, bool& CanClose)>;

class TMonitor;

class TCustomForm : public TWinControl {
  VCL_CLASS(TCustomForm, TWinControl)
public:
  explicit TCustomForm(TComponent* AOwner);
  // Creates the form without reading a form resource.
  TCustomForm(TComponent* AOwner, int Dummy);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  // Designed resolution; with Scaled the form is scaled to the screen's when loaded.
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  bool KeyPreview = false;
  // Top-level forms moved within SnapBuffer pixels of a work-area edge stick to it.
  bool ScreenSnap = false;
  int SnapBuffer = 10;
  // Kept for stored layouts; OnCreate always runs after the resource is read.
  bool OldCreateOrder = false;
  TFormState FormState;

  bool Active() const { return FActive; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  // Called by controls as they take or lose the focus.
  virtual bool SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  void Show();
  void Hide();
  void Close();
  bool CloseQuery();
  // Runs a modal loop until ModalResult is set (or the form is closed) and answers it.
  virtual int ShowModal();
  // Frees the form once its pending messages are handled.
  void Release();
  void SetFocus() override;
  TMonitor* Monitor() const;
  // Window placement: the normal position and the show state.
  bool GetPlacement(WINDOWPLACEMENT& Placement);
  void SetPlacement(const WINDOWPLACEMENT& Placement);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void SetVisible(bool Value) override;
  void SetClientSize(int AWidth, int AHeight) override;
  void Dispatch(TMessage& Message) override;
  // Reads the form resources registered for this class and its ancestors, then raises
  // OnCreate; runs once. A derived form calls it at the end of its constructor (C++ objects
  // take their class only there); CreateForm calls it too.
  void InitInheritedComponent();
  // Raises OnDestroy once; a derived form whose handlers need its own members calls it first
  // in its destructor, otherwise the base destructor does.
  void BeforeDestruction();

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool DoKeyDown(uint16_t& Key, TShiftState Shift) override;
  bool DoKeyUp(uint16_t& Key, TShiftState Shift) override;
  bool DoKeyPress(char32_t& Key) override;
  void ApplyPosition();

private:
  void HandleActivate(TMessage& M);
  void SnapToWorkArea(WINDOWPOS& Pos);
  bool DialogKey(TMessage& M);
  bool CloseModal();
  bool FPositioned = false;
  bool FDestroyRaised = false;
  bool FShowingNow = false;
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  bool FScaled = true;
  int FPixelsPerInch = 96;
  bool FActive = false;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TModalResult FModalResult = mrNone;
  bool FCreated = false;
};

// The form a control sits on, or nullptr.
inline TCustomForm* GetParentForm(TControl* Control) { return Control ? Control->GetParentForm() : nullptr; }

class TForm : public TCustomForm {
  VCL_CLASS(TForm, TCustomForm)
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  TForm(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {}
};

class TMonitor : public TObject {
  VCL_CLASS(TMonitor, TObject)
public:
  HMONITOR Handle() const { return FHandle; }
  int MonitorNum() const { return FNum; }
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width(); }
  int Height() const { return BoundsRect().Height(); }
  bool Primary() const;
  int PixelsPerInch() const;

private:
  friend class TScreen;
  HMONITOR FHandle = nullptr;
  int FNum = 0;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen : public TComponent {
  VCL_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(size_t(Index)); }
  int DataModuleCount() const { return int(FDataModules.size()); }
  TDataModule* DataModules(int Index) const { return FDataModules.at(size_t(Index)); }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const;
  TCursor Cursor() const { return FCursor; }
  // Anything but crDefault overrides every control's cursor.
  void SetCursor(TCursor Value);
  HCURSOR Cursors(TCursor Cursor) const;
  int MonitorCount();
  TMonitor* Monitors(int Index);
  TMonitor* PrimaryMonitor();
  TMonitor* MonitorFromPoint(TPoint P, TMonitorDefaultTo Default = mdNearest);
  TMonitor* MonitorFromRect(const TRect& R, TMonitorDefaultTo Default = mdNearest);
  TMonitor* MonitorFromWindow(HWND Wnd, TMonitorDefaultTo Default = mdNearest);
  TRect DesktopRect();
  TRect WorkAreaRect(); // the primary monitor's
  int Width();
  int Height();
  int PixelsPerInch() const;
  TFont* HintFont() const { return FHintFont.get(); }
  TFont* MenuFont() const { return FMenuFont.get(); }
  TNotifyEvent OnActiveFormChange;

  // Bookkeeping by forms and modules.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void AddDataModule(TDataModule* Module);
  void RemoveDataModule(TDataModule* Module);
  void SetActiveForm(TCustomForm* Form);

private:
  void RefreshMonitors();
  std::vector<TCustomForm*> FForms;
  std::vector<TDataModule*> FDataModules;
  std::vector<std::unique_ptr<TMonitor>> FMonitors;
  TCustomForm* FActiveForm = nullptr;
  TCursor FCursor = crDefault;
  std::unique_ptr<TFont> FHintFont;
  std::unique_ptr<TFont> FMenuFont;
};

class TMouse : public TObject {
  VCL_CLASS(TMouse, TObject)
public:
  TPoint CursorPos() const;
  void SetCursorPos(TPoint P);
  // The window holding the capture, and the control of this library that holds it.
  HWND Capture() const;
  void SetCapture(HWND Wnd);
  TControl* CaptureControl() const { return GetCaptureControl(); }
  bool WheelPresent() const;
  int WheelScrollLines() const;
  int DragThreshold() const;
};

using TIdleEvent = TDelegate<void(TObject* Sender, bool& Done)>;
using TGetHandleEvent = TDelegate<void(HWND& Handle)>;
using TMessageEvent = TDelegate<void(MSG& Msg, bool& Handled)>;
using TExceptionEvent = TDelegate<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
  VCL_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // The application's window; adopting a foreign one (a host's) makes the application a guest
  // that never destroys it.
  HWND Handle();
  void SetHandle(HWND Value);
  void CreateHandle();
  // The main form's window, or what OnGetMainFormHandle answers.
  HWND MainFormHandle();
  TCustomForm* MainForm() const { return FMainForm; }
  bool MainFormOnTaskBar = false;
  String Title;

  // Creates a form or module of class T owned by the application; the first form becomes the main form.
  template <class T>
  T* CreateForm() {
    T* Instance = new T(this);
    if (auto* F = dynamic_cast<TCustomForm*>(static_cast<TComponent*>(Instance))) {
      F->InitInheritedComponent();
      if (!FMainForm) FMainForm = F;
    }
    return Instance;
  }
  // The main loop: runs until Terminate or the main form closes.
  void Run();
  // Handles one message, or idles and waits when there is none.
  void HandleMessage();
  // Handles every pending message and returns.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Idle processing: mouse tracking, hint tracking, OnIdle; answers whether to wait for messages.
  bool Idle();
  void HandleException(const std::exception& E);

  // Hints: Hint is the long text of the control under the pointer; OnHint is raised on each change.
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool ShowHint = true;
  TControl* HintControl() const { return FHintControl; }
  void SetHintControl(TControl* Control);
  // Sets the hint control and the hint text from it at once.
  void ActivateHint(TControl* Control);
  void CancelHint();
  // Off: the idle handling no longer sets the hint from the control under the pointer.
  bool IdleHintTracking() const { return FIdleHintTracking; }
  void SetIdleHintTracking(bool Value) { FIdleHintTracking = Value; }
  // The control under the pointer as the idle handling last saw it.
  TControl* MouseControl() const { return FMouseControl; }

  int ModalLevel() const { return FModalLevel; }
  void ModalStarted();
  void ModalFinished();

  TIdleEvent OnIdle;
  TNotifyEvent OnHint;
  TGetHandleEvent OnGetMainFormHandle;
  TMessageEvent OnMessage;
  TExceptionEvent OnException;
  TNotifyEvent OnModalBegin;
  TNotifyEvent OnModalEnd;

  // Shows that a control was destroyed so that no stale pointer stays here.
  void ControlDestroyed(TControl* Control);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool ProcessMessage(MSG& Msg);
  bool IsKeyMsg(MSG& Msg);
  void DoMouseIdle();
  bool ModalResultPending() const;
  static BOOL ThreadIdle(void* Context);
  static intptr_t AppWndProc(HWND Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam);
  bool FRunning = false;
  bool FInOwnLoop = false;
  HWND FHandle = nullptr;
  bool FHandleCreated = false;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  String FHint;
  TControl* FHintControl = nullptr;
  TControl* FMouseControl = nullptr;
  bool FIdleHintTracking = true;
  int FModalLevel = 0;
};

// The process's objects, created on first use (also from static initialisers of other files).
template <class T>
struct TGlobalRef {
  T* (*Get)();
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }
};
TApplication* GetApplication();
TScreen* GetScreen();
TMouse* GetMouse();
inline constexpr TGlobalRef<TApplication> Application{&GetApplication};
inline constexpr TGlobalRef<TScreen> Screen{&GetScreen};
inline constexpr TGlobalRef<TMouse> Mouse{&GetMouse};
// Whether the application and screen objects exist (without creating them).
bool ApplicationCreated();
bool ScreenCreated();
// Frees them (library unload); a later use creates them again.
void DoneApplication();
