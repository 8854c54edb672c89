// The TDIB members that drive the vector renderer: creation, re-attachment, the clip box,
// the origin transform, transforms about a point, gradient tables and the ringed disc.
#include "framework/DispMetrics.h"
#include "graphics/DIB.h"
#include "graphics/GradientTable.h"
#include "graphics/Renderer.h"
#include "graphics/RendererInert.h"
#include "graphics/SharedLibraries.h"

#include <algorithm>
#include <cstdio>

namespace {

// Creates the vector renderer when first asked for and keeps it in step with the bitmap's memory,
// clip and origin. Drawing, transform and gradient members fetch it through Renderer(), whereas
// the members that attach or update it do nothing until it exists. Transforms build on the current
// one until SyncRenderer resets it to the origin shift. Gradient setters write directly into a
// table held by the renderer, chosen by Kind.
constexpr double HalfDiagonal = 0.70710678118;

// Without the signal-processing library nothing is drawn through renderers; say so once.
TRenderer* CreateRenderer(TDIB* Owner) {
  // The factory may be missing or may return null; both cases fall through to the inert renderer,
  // so callers need no null check.
  if (TRendererFactory Factory = RendererFactory())
    if (TRenderer* Made = Factory(Owner)) return Made;
  static bool Told = false;
  if (!Told) {
    Told = true;
    std::fprintf(stderr, "%s not found: vector drawing is disabled\n",
                 SharedLibraryFileName(SSignalProcessingLibrary, true).c_str());
  }
  return new TInertRenderer();
}

}  // namespace

TRenderer* TDIB::Renderer() {
  if (FRenderer) return FRenderer;
  // The pointer is stored before the calls below, because AttachRenderer and SyncRenderer return
  // at once while it is null.
  FRenderer = CreateRenderer(this);
  AttachRenderer();
  // High-resolution screens draw with a finer resolution scale.
  const double ScreenPPI = MainMetrics()->PPI * 2.0 / 3.0;
  // The limit of 96 corresponds to a PPI of 144. At a PPI of 192 the value is 128 and the scale is
  // 192 / 128 = 1.5.
  if (ScreenPPI > 96) FRenderer->SetResolutionScale(192 / ScreenPPI);
  SyncRenderer();
  return FRenderer;
}

// The renderer gets a raw address, size and stride, so it must be attached again when any of these
// change. The clip box is sent afterwards to match.
void TDIB::AttachRenderer() {
  if (!FRenderer) return;
  // The renderer writes 32-bit pixels only; any other format gets no memory to draw into.
  if (FBitCount == 32 && FMemoryStart)
    FRenderer->Attach(FMemoryStart, FWidth, FHeight, int32_t(FStride));
  else
    FRenderer->Attach(nullptr, 0, 0, 0);
  NotifyRendererClip();
}

void TDIB::NotifyRendererClip() {
  if (!FRenderer) return;
  // The clip is kept relative to the origin, but the renderer wants image coordinates: a left edge
  // of 10 with an origin of 5 becomes 15.
  FRenderer->SetClipBox(double(FClipRect.Left) + FOriginX, double(FClipRect.Top) + FOriginY,
                        double(FClipRect.Right) + FOriginX, double(FClipRect.Bottom) + FOriginY);
}

// Drops scaling and rotation too, leaving only the shift to the origin.
void TDIB::SyncRenderer() {
  if (!FRenderer) return;
  FRenderer->ResetTransform();
  FRenderer->Translate(FOriginX, FOriginY);
}

void TDIB::ReleaseRenderer() {
  if (!FRenderer) return;
  FRenderer->Release();
  // Clearing the pointer lets the next Renderer() call build a new one.
  FRenderer = nullptr;
}

// Moves the centre to zero, scales, and moves it back, so the centre stays put. The origin is
// added because the current transform already contains that shift. Repeated calls accumulate.
void TDIB::ScaleAround(double CX, double CY, double SX, double SY) {
  TRenderer* R = Renderer();
  const double X = CX + FOriginX, Y = CY + FOriginY;
  R->Translate(-X, -Y);
  R->Scale(SX, SY);
  R->Translate(X, Y);
}

void TDIB::RotateAround(double CX, double CY, double Angle) {
  TRenderer* R = Renderer();
  const double X = CX + FOriginX, Y = CY + FOriginY;
  R->Translate(-X, -Y);
  R->Rotate(Angle);
  R->Translate(X, Y);
}

void TDIB::SetGradient2(uint32_t Color1, uint32_t Color2, double Profile, int32_t Flags,
                        int32_t Kind) {
  TGradientEntry* Table = Renderer()->GradientTable(Kind, 0, 0);
  FillGradientRamp(Table, GradientTableSize, GradientColor(Color1), GradientColor(Color2),
                   Profile, Flags);
}

void TDIB::SetGradient3(uint32_t Color1, uint32_t Color2, uint32_t Color3, int32_t Split,
                        double Profile1, double Profile2, int32_t Flags, int32_t Kind) {
  // At either limit one of the two ramps has length zero and the other fills the whole table.
  // Color2 ends the first ramp and starts the second.
  Split = std::clamp(Split, 0, GradientTableSize);
  TGradientEntry* Table = Renderer()->GradientTable(Kind, 0, 0);
  FillGradientRamp(Table, Split, GradientColor(Color1), GradientColor(Color2), Profile1, Flags);
  FillGradientRamp(Table + Split, GradientTableSize - Split, GradientColor(Color2),
                   GradientColor(Color3), Profile2, Flags);
}

void TDIB::SetShadeGradient(uint32_t Color, int32_t From, int32_t To, double Profile,
                            int32_t Flags, int32_t Kind) {
  TGradientEntry* Table = Renderer()->GradientTable(Kind, 0, 0);
  FillGradientRamp(Table, GradientTableSize, ShadedGradientColor(Color, From),
                   ShadedGradientColor(Color, To), Profile, Flags);
}

void TDIB::SetShadeGradientFrom(uint32_t Color, int32_t From, int32_t To, int32_t Split,
                                double Profile, int32_t Kind) {
  // The limit is one below the table size, because Table[Split] is read below and must exist.
  Split = std::clamp(Split, 0, GradientTableSize - 1);
  TGradientEntry* Table = Renderer()->GradientTable(Kind, 0, 0);
  FillGradientRamp(Table + Split, GradientTableSize - Split, ShadedGradientColor(Color, From),
                   ShadedGradientColor(Color, To), Profile, gtfExponential);
  // Entries before Split repeat the first colour of the ramp, so this has to follow the ramp fill.
  std::fill(Table, Table + Split, Table[Split]);
}

void TDIB::DrawRingedDisc(double CX, double CY, double Radius, double RingWidth) {
  TRenderer* R = Renderer();
  R->ResetPath();
  R->AddEllipse(CX, CY, Radius + RingWidth, Radius + RingWidth, 1);
  // The inner ellipse lies half a pixel diagonal inside the disc's edge, so the two shapes overlap
  // and no gap shows between them. Radius 10 with a ring of 2 gives ellipses of 12 and about 9.29.
  R->AddEllipse(CX, CY, Radius - HalfDiagonal, Radius - HalfDiagonal, 0);
  R->DrawPath(rdmFillLineColor);
  // Without this reset the disc's fill would take in the ring's ellipses as well.
  R->ResetPath();
  R->AddEllipse(CX, CY, Radius, Radius, 1);
  R->DrawPath(rdmFill);
}
