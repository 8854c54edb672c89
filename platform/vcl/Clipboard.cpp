/*
 * Moves text, data blocks and graphics between the program and the system clipboard through one
 * shared object. Nested Open calls share one system opening, counted in FOpenRefCount, and
 * FEmptied records whether the old content has been dropped in that opening. Reads and writes
 * bracket themselves with Open and Close, so a caller that stores several formats has to hold an
 * outer Open around them.
 */
#include "platform/vcl/Clipbrd.h"

#include <cstring>

void TClipboard::Open() {
  // Nested calls return here, so FEmptied keeps its value until the outermost opening.
  if (FOpenRefCount++ > 0) return;
  FEmptied = false;
  if (!OpenClipboard(nullptr)) {
    FOpenRefCount = 0;
    throw Exception("Cannot open clipboard");
  }
}

void TClipboard::Close() {
  if (FOpenRefCount == 0 || --FOpenRefCount > 0) return;
  CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  EmptyClipboard();
  FEmptied = true;
  Close();
}

bool TClipboard::HasFormat(uint32_t Format) { return IsClipboardFormatAvailable(Format) != 0; }

HANDLE TClipboard::GetAsHandle(uint32_t Format) {
  Open();
  HANDLE H = GetClipboardData(Format);
  Close();
  return H;
}

void TClipboard::SetAsHandle(uint32_t Format, HANDLE Value) {
  Open();
  // A new value replaces what the clipboard held, once per opening.
  if (!FEmptied) {
    EmptyClipboard();
    FEmptied = true;
  }
  SetClipboardData(Format, Value);
  Close();
}

String TClipboard::AsText() {
  Open();
  String S;
  if (HANDLE H = GetClipboardData(CF_TEXT)) {
    if (auto* P = static_cast<const char*>(GlobalLock(H))) {
      // GlobalSize bounds the scan because the block may lack a terminator or be larger than its
      // text.
      S.assign(P, strnlen(P, GlobalSize(H)));
      GlobalUnlock(H);
    }
  }
  Close();
  return S;
}

void TClipboard::SetAsText(const String& Value) {
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, Value.size() + 1);
  void* P = Block ? GlobalLock(Block) : nullptr;
  if (!P) {
    if (Block) GlobalFree(Block);
    throw EOutOfMemory();
  }
  // The extra byte carries the terminator: "abc" takes 4 bytes.
  std::memcpy(P, Value.c_str(), Value.size() + 1);
  GlobalUnlock(Block);
  SetAsHandle(CF_TEXT, Block);
}

void TClipboard::Assign(TPersistent* Source) {
  auto* G = dynamic_cast<TGraphic*>(Source);
  if (!G) {
    if (auto* P = dynamic_cast<TPicture*>(Source); P && P->Graphic()) G = P->Graphic();
  }
  if (!G) return TPersistent::Assign(Source);
  uint32_t Format = 0;
  HANDLE Data = nullptr;
  HPALETTE Palette = nullptr;
  G->SaveToClipboardFormat(Format, Data, Palette);
  // This outer Open keeps both SetAsHandle calls in one opening; otherwise storing the palette
  // would empty the clipboard of the graphic.
  Open();
  try {
    SetAsHandle(Format, Data);
    if (Palette) SetAsHandle(CF_PALETTE, Palette);
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

void TClipboard::AssignTo(TPersistent* Dest) {
  Open();
  try {
    HPALETTE Palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    if (auto* P = dynamic_cast<TPicture*>(Dest)) {
      for (uint32_t F : {uint32_t(CF_DIB), uint32_t(CF_BITMAP)})
        if (TPicture::SupportsClipboardFormat(F) && HasFormat(F)) {
          P->LoadFromClipboardFormat(F, GetClipboardData(F), Palette);
          Close();
          return;
        }
    } else if (auto* G = dynamic_cast<TGraphic*>(Dest); G && HasFormat(CF_DIB)) {
      G->LoadFromClipboardFormat(CF_DIB, GetClipboardData(CF_DIB), Palette);
      Close();
      return;
    }
  } catch (...) {
    Close();
    throw;
  }
  Close();
  TPersistent::AssignTo(Dest);
}

TClipboard* Clipboard() {
  static TClipboard C;
  return &C;
}
