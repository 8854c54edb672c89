// The application object: its window (own or adopted), the message loop, idle handling with
// mouse and hint tracking, hints and the modal level; and the process's global objects.
#include <cstdio>

#include "platform/vcl/Forms.h"

namespace {
// The three globals are built on first use by the getters below and deleted together by
// DoneApplication; a getter called after that builds a fresh object.
TApplication* GApplication = nullptr;
TScreen* GScreen = nullptr;
TMouse* GMouse = nullptr;
} // namespace

TApplication* GetApplication() {
  if (!GApplication) GApplication = new TApplication(nullptr);
  return GApplication;
}

TScreen* GetScreen() {
  if (!GScreen) GScreen = new TScreen(nullptr);
  return GScreen;
}

TMouse* GetMouse() {
  if (!GMouse) GMouse = new TMouse;
  return GMouse;
}

bool ApplicationCreated() { return GApplication != nullptr; }
bool ScreenCreated() { return GScreen != nullptr; }

// The application goes first, so the components it owns are destroyed while the screen and mouse
// objects still exist. Clearing each pointer makes a second call do nothing.
void DoneApplication() {
  delete GApplication;
  GApplication = nullptr;
  delete GScreen;
  GScreen = nullptr;
  delete GMouse;
  GMouse = nullptr;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // The window system tells the thread when its queue runs dry, also inside a host's loop.
  SetThreadIdleProc(&TApplication::ThreadIdle, this);
}

TApplication::~TApplication() {
  // The idle callback holds a pointer to this object, so it is removed before anything is torn
  // down.
  SetThreadIdleProc(nullptr, nullptr);
  Destroying();
  DestroyComponents();
  // Only a window made by CreateHandle is destroyed; one adopted through SetHandle belongs to
  // whoever supplied it.
  if (FHandle && FHandleCreated) {
    RemoveLibraryWindow(FHandle);
    DestroyWindow(FHandle);
  }
  if (GApplication == this) GApplication = nullptr;
}

BOOL TApplication::ThreadIdle(void* Context) {
  auto* App = static_cast<TApplication*>(Context);
  // HandleMessage calls Idle itself, so the callback reports "done" meanwhile and idle work does
  // not run twice.
  if (App->FInOwnLoop) return TRUE;
  return App->Idle() ? TRUE : FALSE;
}

intptr_t TApplication::AppWndProc(HWND Wnd, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

void TApplication::CreateHandle() {
  if (FHandle) return;
  String Class = RegisterWindowClass("TApplication", 0, &TApplication::AppWndProc);
  // A popup of zero size without WS_VISIBLE: it exists as a handle, not as something to look at.
  // FHandleCreated then records that this object must destroy it.
  FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, Class.c_str(), Title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           nullptr, nullptr);
  FHandleCreated = FHandle != nullptr;
  if (FHandleCreated) AddLibraryWindow(FHandle);
}

void DetachApplicationIdle() {
  if (GApplication) SetThreadIdleProc(nullptr, nullptr);
}

HWND TApplication::Handle() {
  // Its own window may have gone with the library's windows (DoneClassLibrary).
  if (FHandle && FHandleCreated && !IsWindow(FHandle)) FHandle = nullptr;
  if (!FHandle) CreateHandle();
  return FHandle;
}

// Adopting a window first destroys one created here. After adopting null, the next call to Handle
// creates a window again.
void TApplication::SetHandle(HWND Value) {
  if (Value == FHandle) return;
  if (FHandle && FHandleCreated) {
    RemoveLibraryWindow(FHandle);
    DestroyWindow(FHandle);
  }
  FHandle = Value;
  FHandleCreated = false;
}

HWND TApplication::MainFormHandle() {
  HWND Result = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : nullptr;
  if (OnGetMainFormHandle) OnGetMainFormHandle(Result);
  return Result;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Run and MainFormHandle use this pointer, so it must not outlive the form.
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

// Idle keeps both pointers between calls and follows them to find hints, so a dying control has to
// be forgotten here.
void TApplication::ControlDestroyed(TControl* Control) {
  if (FHintControl == Control) FHintControl = nullptr;
  if (FMouseControl == Control) FMouseControl = nullptr;
}

// --- messages --------------------------------------------------------------------------------

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  TWinControl* C = TWinControl::FindControl(Msg.hwnd);
  // The control sees the key as a CN_ message before normal dispatch. A nonzero result means it
  // used the key, and ProcessMessage then neither translates nor dispatches it.
  return C && C->Perform(CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

// True means a message was taken from the queue, WM_QUIT included; false means the queue was
// empty. OnMessage has the first say, then key handling, then ordinary dispatch.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool Handled = false;
  if (OnMessage) OnMessage(Msg, Handled);
  if (Handled || IsKeyMsg(Msg)) return true;
  if (Msg.message == CM_RELEASE) {
    // A released form goes here, outside its own window procedure.
    if (auto* F = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Msg.hwnd))) delete F;
    return true;
  }
  TranslateMessage(&Msg);
  DispatchMessage(&Msg);
  return true;
}

// HandleMessage asks this before it blocks: a modal result set during idle work posts no message
// here, so waiting could leave the modal loop asleep.
bool TApplication::ModalResultPending() const {
  for (int I = 0; I < GetScreen()->FormCount(); ++I) {
    TCustomForm* F = GetScreen()->Forms(I);
    if (F->FormState.Contains(fsModal) && F->ModalResult() != mrNone) return true;
  }
  return false;
}

void TApplication::HandleMessage() {
  MSG Msg;
  FInOwnLoop = true;
  try {
    if (!ProcessMessage(Msg)) {
      // Idle work runs only on an empty queue. FTerminated is tested again because Idle may have
      // led to Terminate, which posts no quit message outside Run.
      bool Wait = Idle();
      if (Wait && !FTerminated && !ModalResultPending()) WaitMessage();
    }
  } catch (const std::exception& E) {
    // Cleared before the handler runs, so the flag is right even if the handler itself throws.
    FInOwnLoop = false;
    HandleException(E);
    return;
  }
  FInOwnLoop = false;
}

// Empties the queue without idle work or waiting. A WM_QUIT found here sets FTerminated, which
// ends Run later.
void TApplication::ProcessMessages() {
  MSG Msg;
  while (ProcessMessage(Msg)) {
  }
}

void TApplication::Run() {
  FRunning = true;
  if (FMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
  FRunning = false;
}

void TApplication::Terminate() {
  if (FTerminated) return;
  FTerminated = true;
  // The quit message wakes a loop blocked in WaitMessage. It is posted only while Run is active,
  // so a host's own loop does not receive it.
  if (FRunning) PostQuitMessage(0);
}

void TApplication::HandleException(const std::exception& E) {
  if (OnException) return OnException(this, E);
  std::fprintf(stderr, "%s\n", E.what());
}

// --- idle, mouse and hints -------------------------------------------------------------------

void TApplication::DoMouseIdle() {
  POINT P;
  if (!GetCursorPos(&P)) return;
  FMouseControl = FindDragTarget(ToTPoint(P), false);
  // Mouse moves keep the entered control current; a pointer that left every window of ours
  // leaves it here.
  if (!FMouseControl && !GetCaptureControl()) SetMouseControl(nullptr);
}

bool TApplication::Idle() {
  DoMouseIdle();
  if (FIdleHintTracking) {
    // A control that has captured the mouse takes precedence over the one under the pointer.
    TControl* Control = GetCaptureControl() ? GetCaptureControl() : FMouseControl;
    if (ShowHint && !Control) CancelHint();
    if (Control) FHintControl = Control;
    // A control without a hint of its own shows its parent's.
    String H;
    for (TControl* C = Control; C && H.empty(); C = C->Parent()) H = C->Hint();
    SetHint(GetLongHint(H));
  }
  // Without an OnIdle handler the loop may sleep. A handler that clears Done keeps HandleMessage
  // from waiting, so idle work continues.
  bool Done = true;
  if (OnIdle) OnIdle(this, Done);
  return Done;
}

void TApplication::SetHint(const String& Value) {
  // Idle sets the hint on each pass; this test keeps OnHint to real changes.
  if (Value == FHint) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::SetHintControl(TControl* Control) { FHintControl = Control; }

void TApplication::ActivateHint(TControl* Control) {
  FHintControl = Control;
  SetHint(Control ? GetLongHint(Control->Hint()) : String());
}

void TApplication::CancelHint() { FHintControl = nullptr; }

void TApplication::ModalStarted() {
  ++FModalLevel;
  if (OnModalBegin) OnModalBegin(this);
}

void TApplication::ModalFinished() {
  // The level stops at zero. Both events fire for nested modal forms too, not just the outermost.
  if (FModalLevel > 0) --FModalLevel;
  if (OnModalEnd) OnModalEnd(this);
}
