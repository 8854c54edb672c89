// The stand-in renderer for a process whose signal-processing library is missing: it takes
// every call and draws nothing, so callers of TDIB::Renderer never meet a null pointer.
#pragma once

#include "graphics/Renderer.h"

// Overrides each pure virtual operation of TRenderer and inherits the reserved slots, which are
// empty already. No drawing state is kept between calls, so they may come in any order.
class TInertRenderer final : public TRenderer {
public:
  // The object deletes itself, so it must be created with new and not touched after this call.
  void Release() override { delete this; }
  // The pixel pointer is not stored, so the bitmap memory may be freed or moved without telling
  // this object.
  void Attach(void*, int32_t, int32_t, int32_t) override {}
  void SetBlendMode(int32_t) override {}
  void SetFillColor(uint32_t) override {}
  void NoFill() override {}
  void SetLineColor(uint32_t) override {}
  void NoLine() override {}
  void SetLineWidth(double) override {}
  void SetLineCap(int32_t) override {}
  void SetLineJoin(int32_t) override {}
  void ResetTransform() override {}
  void Rotate(double) override {}
  void Scale(double, double) override {}
  void Translate(double, double) override {}
  void Line(double, double, double, double) override {}
  void Rectangle(double, double, double, double) override {}
  void RoundedRect(double, double, double, double, double) override {}
  void Ellipse(double, double, double, double) override {}
  void Arc(double, double, double, double, double, double) override {}
  void ResetPath() override {}
  void MoveTo(double, double) override {}
  void LineTo(double, double) override {}
  void HorLineTo(double) override {}
  void VerLineTo(double) override {}
  void ArcTo(double, double, double, int32_t, int32_t, double, double) override {}
  void QuadricCurveTo(double, double, double, double) override {}
  void CubicCurveTo(double, double, double, double, double, double) override {}
  void AddEllipse(double, double, double, double, int32_t) override {}
  void ClosePolygon() override {}
  void DrawPath(int32_t) override {}
  // The callers fill the table they get; it is simply never used.
  TGradientEntry* GradientTable(int32_t, int32_t, int32_t) override { return FTable; }
  void LinearGradient(double, double, double, double, int32_t) override {}
  void RadialGradient(double, double, double, int32_t) override {}
  void RadialGradientFocus(double, double, double, double, double, int32_t) override {}
  void SetClipBox(double, double, double, double) override {}
  // No path is recorded, so every point counts as outside.
  int32_t HitTest(double, double, int32_t) override { return 0; }
  void SetResolutionScale(double) override {}
  void SetOutlineStroke(double, double) override {}

private:
  // Private, so that a delete or a local variable outside the class does not compile and Release
  // stays the one way to end it.
  ~TInertRenderer() = default;
  // Real storage for all 256 entries, because callers write through the pointer from GradientTable
  // without a drawing library behind it. Every gradient of this object gets the same array.
  TGradientEntry FTable[GradientTableSize] = {};
};
