// A component that holds one image strip as its Glyph, with the default size of one image.
#pragma once

#include <memory>

#include "graphics/DIBmp.h"

class TDIBmpList : public TComponent {
  VCL_CLASS(TDIBmpList, TComponent)
public:
  explicit TDIBmpList(TComponent* AOwner);
  ~TDIBmpList() override;
  TDIBmp* Glyph() const { return FGlyph.get(); }
  // Shares Value's pixels.
  void SetGlyph(TDIBmp* Value);
  int32_t DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int32_t Value) { FDefaultWidth = Value; }
  int32_t DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int32_t Value) { FDefaultHeight = Value; }
  void SetPPI(int32_t PPI, int32_t Flags = 0);

private:
  void GlyphChanged(TObject* Sender);
  std::unique_ptr<TDIBmp> FGlyph;
  int32_t FDefaultWidth = 0;
  int32_t FDefaultHeight = 0;
};
