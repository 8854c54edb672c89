// Global memory blocks. Moveable blocks are known by handle; fixed blocks by their address,
// which is their handle as well.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/system/Handles.h"
#include "platform/system/WinKernel.h"

namespace {

struct TBlock : THandleObject {
  std::vector<BYTE> Data;
  int Locks = 0;
};

struct TGlobals {
  std::mutex Lock;
  THandleTable<TBlock> Moveable{THandleKind::Global};
  std::map<void*, std::shared_ptr<TBlock>> Fixed;
};

TGlobals& Globals() {
  static TGlobals G;
  return G;
}

std::shared_ptr<TBlock> Find(HGLOBAL Memory) {
  if (auto B = Globals().Moveable.Get(Memory)) return B;
  std::lock_guard L(Globals().Lock);
  auto It = Globals().Fixed.find(Memory);
  return It == Globals().Fixed.end() ? nullptr : It->second;
}

} // namespace

HGLOBAL GlobalAlloc(UINT Flags, SIZE_T Bytes) {
  auto B = std::make_shared<TBlock>();
  // Never zero bytes, so that a fixed block has an address of its own.
  B->Data.assign(Bytes ? Bytes : 1, 0);
  if (Flags & GMEM_MOVEABLE) return reinterpret_cast<HGLOBAL>(Globals().Moveable.Add(B));
  std::lock_guard L(Globals().Lock);
  void* Address = B->Data.data();
  Globals().Fixed[Address] = B;
  return Address;
}

void* GlobalLock(HGLOBAL Memory) {
  auto B = Find(Memory);
  if (!B) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::lock_guard L(Globals().Lock);
  ++B->Locks;
  return B->Data.data();
}

BOOL GlobalUnlock(HGLOBAL Memory) {
  auto B = Find(Memory);
  if (!B) return FALSE;
  std::lock_guard L(Globals().Lock);
  if (B->Locks > 0) --B->Locks;
  return B->Locks > 0;
}

SIZE_T GlobalSize(HGLOBAL Memory) {
  auto B = Find(Memory);
  return B ? B->Data.size() : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL Memory, SIZE_T Bytes, UINT Flags) {
  auto B = Globals().Moveable.Get(Memory);
  // A fixed or locked block would move under its user.
  if (!B || B->Locks > 0) return nullptr;
  size_t Old = B->Data.size();
  B->Data.resize(Bytes ? Bytes : 1);
  if ((Flags & GMEM_ZEROINIT) && B->Data.size() > Old) std::memset(B->Data.data() + Old, 0, B->Data.size() - Old);
  return Memory;
}

HGLOBAL GlobalFree(HGLOBAL Memory) {
  if (!Memory) return nullptr;
  if (Globals().Moveable.Remove(Memory)) return nullptr;
  std::lock_guard L(Globals().Lock);
  return Globals().Fixed.erase(Memory) ? nullptr : Memory;
}
