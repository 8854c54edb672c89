// Cursor shapes: the stock ones by id, and cursors made from pixels.
#include "platform/system/Cursor.h"

#include "platform/system/Handles.h"

namespace {

THandleTable<TCursorShape>& Shapes() {
  static THandleTable<TCursorShape> T{THandleKind::Cursor};
  return T;
}

constexpr uintptr_t StockBase = 0xFFFF0000;

bool IsStockId(uintptr_t Id) { return (Id >= 32512 && Id <= 32516) || (Id >= 32640 && Id <= 32651); }

} // namespace

HCURSOR LoadCursor(HINSTANCE, const char* Name) {
  uintptr_t Id = reinterpret_cast<uintptr_t>(Name);
  // The name is read as a number, never as text; a real string pointer is not looked up.
  if (!IsStockId(Id)) return nullptr;
  // The handle is computed from the id, so each load of one stock cursor gives the same value: id
  // 32512 (0x7F00) has the low part 0xFFFF7F00. The shape is made only on the first load.
  uintptr_t H = (uintptr_t(THandleKind::Cursor) << HandleKindShift) | (StockBase + Id);
  if (!Shapes().Get(reinterpret_cast<void*>(H))) {
    auto S = std::make_shared<TCursorShape>();
    S->StockId = int(Id);
    Shapes().AddFixed(H, S);
  }
  return reinterpret_cast<HCURSOR>(H);
}

HCURSOR CreateCursorFromPixels(const uint32_t* Pixels, int Width, int Height, int HotX, int HotY) {
  if (!Pixels || Width <= 0 || Height <= 0) return nullptr;
  auto S = std::make_shared<TCursorShape>();
  S->Pixels.assign(Pixels, Pixels + size_t(Width) * size_t(Height));
  S->Width = Width;
  S->Height = Height;
  S->HotX = HotX;
  S->HotY = HotY;
  return reinterpret_cast<HCURSOR>(Shapes().Add(S));
}

BOOL DestroyCursor(HCURSOR Cursor) {
  auto S = Shapes().Get(Cursor);
  if (!S) return FALSE;
  // Stock cursors are shared, so destroying one succeeds but leaves it in place.
  if (!S->StockId) Shapes().Remove(Cursor);
  return TRUE;
}

// The shared pointer keeps the shape alive for its holder even after DestroyCursor.
std::shared_ptr<TCursorShape> CursorOf(HCURSOR Cursor) { return Shapes().Get(Cursor); }
