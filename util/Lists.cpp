/*
 * Both lists share one slot array, with the count and capacity held in the base class, and grow
 * through the virtual SetCapacity. In the pointer list the slots beyond the count mean nothing. In
 * the buffer list they may still own spare buffers, so its methods move pointers between slots but
 * never drop one, and memory goes back only when SetCapacity shrinks the array.
 */
#include "util/Lists.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// realloc that treats 0 as "free" and reports exhaustion as the allocator does.
void** ResizeArray(void** Items, int32_t Capacity) {
  // Handled apart because realloc with size 0 differs between C libraries.
  if (Capacity <= 0) {
    std::free(Items);
    return nullptr;
  }
  void* P = std::realloc(Items, size_t(Capacity) * sizeof(void*));
  // Thrown before the caller assigns FItems; a failed realloc leaves the old block valid.
  if (!P) throw std::bad_alloc();
  return static_cast<void**>(P);
}

} // namespace

int32_t TCustomQuickList::IndexOf(const void* P) const {
  for (int32_t I = 0; I < FCount; ++I)
    if (FItems[I] == P) return I;
  return -1;
}

void TCustomQuickList::Grow() {
  SetCapacity(FCapacity <= 64 ? FCapacity + 16 : FCapacity + FCapacity / 4);
}

// Calls virtual methods, so each derived destructor runs it while its own SetCapacity is still in
// force.
void TCustomQuickList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

// --- TQuickList ---

TQuickList::~TQuickList() { Clear(); }

void TQuickList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < 0) NewCapacity = 0;
  if (NewCapacity == FCapacity) return;
  FItems = ResizeArray(FItems, NewCapacity);
  FCapacity = NewCapacity;
  if (FCount > FCapacity) FCount = FCapacity;
}

void TQuickList::SetCount(int32_t NewCount) {
  if (NewCount < 0) NewCount = 0;
  if (NewCount > FCapacity) SetCapacity(NewCount);
  FCount = NewCount;
}

int32_t TQuickList::Add(void* P) {
  if (FCount == FCapacity) Grow();
  FItems[FCount] = P;
  return FCount++;
}

void TQuickList::Delete(int32_t I) {
  if (I < 0 || I >= FCount) return;
  // Lowered first, so FCount now names the last item: deleting index 1 of 4 leaves 3 - 1 = 2
  // pointers to move.
  --FCount;
  if (I == FCount) return;
  if (FKeepOrder)
    std::memmove(FItems + I, FItems + I + 1, size_t(FCount - I) * sizeof(void*));
  else
    FItems[I] = FItems[FCount];
}

int32_t TQuickList::Remove(const void* P) {
  int32_t I = IndexOf(P);
  // An absent P passes -1, which Delete ignores.
  Delete(I);
  return I;
}

// --- TBufList ---

TBufList::TBufList(int32_t BufferSize, bool KeepOrder)
    : TCustomQuickList(KeepOrder), FBufferSize(BufferSize < 1 ? 1 : BufferSize) {}

TBufList::~TBufList() { Clear(); }

void TBufList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < 0) NewCapacity = 0;
  if (NewCapacity == FCapacity) return;
  // Must come before the resize, which discards the only pointers to these buffers.
  for (int32_t I = NewCapacity; I < FCapacity; ++I) std::free(FItems[I]);
  FItems = ResizeArray(FItems, NewCapacity);
  // SlotBuffer takes null to mean that the slot has no buffer yet.
  for (int32_t I = FCapacity; I < NewCapacity; ++I) FItems[I] = nullptr;
  FCapacity = NewCapacity;
  if (FCount > FCapacity) FCount = FCapacity;
}

void* TBufList::SlotBuffer(int32_t I) {
  if (!FItems[I]) {
    FItems[I] = std::malloc(size_t(FBufferSize));
    if (!FItems[I]) throw std::bad_alloc();
  }
  return FItems[I];
}

void TBufList::SetCount(int32_t NewCount) {
  if (NewCount < 0) NewCount = 0;
  if (NewCount > FCapacity) SetCapacity(NewCount);
  for (int32_t I = 0; I < NewCount; ++I) SlotBuffer(I);
  // Set last: if an allocation throws, the count is unchanged and the buffers already made remain
  // as spares.
  FCount = NewCount;
}

void* TBufList::Add() {
  if (FCount == FCapacity) Grow();
  void* Buffer = SlotBuffer(FCount);
  ++FCount;
  return Buffer;
}

void* TBufList::Insert(int32_t I) {
  if (I < 0) I = 0;
  if (I >= FCount) return Add();
  if (FCount == FCapacity) Grow();
  // The spare slot at the end (with or without a buffer) moves to I.
  void* Spare = FItems[FCount];
  // Overwrites the slot at FCount, hence the copy in Spare.
  std::memmove(FItems + I + 1, FItems + I, size_t(FCount - I) * sizeof(void*));
  FItems[I] = Spare;
  ++FCount;
  return SlotBuffer(I);
}

void TBufList::Delete(int32_t I) {
  if (I < 0 || I >= FCount) return;
  --FCount;
  if (I == FCount) return;
  void* Removed = FItems[I];
  if (FKeepOrder)
    std::memmove(FItems + I, FItems + I + 1, size_t(FCount - I) * sizeof(void*));
  else
    FItems[I] = FItems[FCount];
  // Parking the pointer here keeps each buffer in exactly one slot; otherwise one would leak and
  // another be freed twice.
  FItems[FCount] = Removed;
}
