// Canvases of controls and the two painting control bases.
#include "platform/vcl/Controls.h"

// --- TControlCanvas --------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
  if (AControl == FControl) return;
  // The held context belongs to the previous control's window and origin, so it goes before the
  // switch; a later CreateHandle call then binds to the new control.
  FreeHandle();
  FControl = AControl;
}

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // During PaintThrough, FHandle can be the borrowed paint context, which must stay in place; only
  // the context obtained in CreateHandle is cleared and released.
  if (FHandle == FDeviceContext) FHandle = nullptr;
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  // A window-less control draws on its parent's window, moved to its position and clipped to it.
  auto* W = dynamic_cast<TWinControl*>(FControl);
  TWinControl* Host = W ? W : FControl->Parent();
  // Without an existing host window this returns with FHandle unchanged; asking HandleAllocated
  // first avoids calling Handle for a window not yet made.
  if (!Host || !Host->HandleAllocated()) return;
  FWindowHandle = Host->Handle();
  FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!W) {
    SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
    // The clip rectangle is in logical units, so the origin must be moved first: a 50 by 30
    // control at (10, 20) clips to x 10..60, y 20..50 of the parent window.
    IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
  }
  FHandle = FDeviceContext;
}

namespace {

TCanvas* NewControlCanvas(TControl* Control) {
  auto* C = new TControlCanvas;
  // Only stores the control and takes no device context, so constructors can call this before a
  // window exists.
  C->SetControl(Control);
  return C;
}

// Lends the canvas the paint cycle's device context for one Paint call.
template <class TPaint>
void PaintThrough(TCanvas* Canvas, HDC DC, TPaint Paint) {
  Canvas->Lock();
  // Checked with HandleAllocated so that merely saving the old handle does not request a context.
  HDC Old = Canvas->HandleAllocated() ? Canvas->Handle() : nullptr;
  Canvas->SetHandle(DC);
  Paint();
  Canvas->SetHandle(Old);
  Canvas->Unlock();
}

}  // namespace

// --- TGraphicControl -------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) { FCanvas = NewControlCanvas(this); }

TGraphicControl::~TGraphicControl() {
  delete FCanvas;
  FCanvas = nullptr;
}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PAINT) return TControl::Dispatch(Message);
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  // A WM_PAINT without a context, or during destruction, ends here and does not reach
  // TControl::Dispatch.
  if (!DC || ComponentStateHas(csDestroying)) return;
  PaintThrough(FCanvas, DC, [this] { Paint(); });
}

// --- TCustomControl --------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) { FCanvas = NewControlCanvas(this); }

TCustomControl::~TCustomControl() {
  delete FCanvas;
  FCanvas = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) { PaintThrough(FCanvas, DC, [this] { Paint(); }); }
