/*
 * Keeps one image strip and takes the default image size from it whenever it reports a change. An
 * empty strip leaves the last size standing, so clearing the glyph does not reset the defaults.
 */
#include "graphics/DIBmpList.h"

VCL_PUBLISH(TDIBmpList) {
  P.Object("Glyph", &TDIBmpList::Glyph);
  P.Prop<int32_t>("DefaultWidth", &TDIBmpList::DefaultWidth, &TDIBmpList::SetDefaultWidth).Default(0);
  P.Prop<int32_t>("DefaultHeight", &TDIBmpList::DefaultHeight, &TDIBmpList::SetDefaultHeight).Default(0);
}

TDIBmpList::TDIBmpList(TComponent* AOwner) : TComponent(AOwner), FGlyph(std::make_unique<TDIBmp>()) {
  FGlyph->OnChange = TNotifyEvent(this, &TDIBmpList::GlyphChanged);
}

TDIBmpList::~TDIBmpList() = default;

void TDIBmpList::SetGlyph(TDIBmp* Value) { FGlyph->Assign(Value); }

void TDIBmpList::SetPPI(int32_t PPI, int32_t Flags) { FGlyph->SetPPI(PPI, Flags); }

void TDIBmpList::GlyphChanged(TObject*) {
  if (FGlyph->Empty()) return;
  // The width is one image's, since the images share the strip's width.
  FDefaultWidth = FGlyph->ImageWidth();
  FDefaultHeight = FGlyph->Height();
}
