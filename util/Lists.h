// Growable pointer lists with a cheap delete, and lists of equally sized buffers kept for reuse.
// Not synchronised: each list belongs to one thread.
#pragma once

#include <cstdint>

#include "platform/vcl/Object.h"

class TCustomQuickList : public TObject {
  VCL_CLASS(TCustomQuickList, TObject)
public:
  // KeepOrder: Delete moves the items behind down instead of moving the last item into the hole.
  explicit TCustomQuickList(bool KeepOrder = false) : FKeepOrder(KeepOrder) {}

  virtual void SetCapacity(int32_t NewCapacity) = 0;
  virtual void SetCount(int32_t NewCount) = 0;

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FCapacity; }
  bool KeepOrder() const { return FKeepOrder; }
  // nullptr when I is out of range.
  void* Items(int32_t I) const { return I >= 0 && I < FCount ? FItems[I] : nullptr; }
  void* operator[](int32_t I) const { return Items(I); }
  // The raw slot array (Count() valid entries), for loops that need no checks.
  void* const* List() const { return FItems; }
  // Linear search; -1 when absent.
  int32_t IndexOf(const void* P) const;
  // Capacity += 16 up to 64, else += Capacity div 4.
  void Grow();
  // SetCount(0), then SetCapacity(0).
  void Clear();

protected:
  void** FItems = nullptr;
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  bool FKeepOrder;
};

class TQuickList : public TCustomQuickList {
  VCL_CLASS(TQuickList, TCustomQuickList)
public:
  explicit TQuickList(bool KeepOrder = false) : TCustomQuickList(KeepOrder) {}
  ~TQuickList() override;

  // Re-allocates the array to NewCapacity pointers (the count is cut to fit).
  void SetCapacity(int32_t NewCapacity) override;
  // Raises the capacity when needed; new slots are not cleared.
  void SetCount(int32_t NewCount) override;

  // Out-of-range indices are ignored.
  void SetItem(int32_t I, void* P) {
    if (I >= 0 && I < FCount) FItems[I] = P;
  }
  // Returns the new item's index.
  int32_t Add(void* P);
  // Ignored when I is out of range.
  void Delete(int32_t I);
  // Deletes the first occurrence of P; returns its former index or -1.
  int32_t Remove(const void* P);
};

class TBufList : public TCustomQuickList {
  VCL_CLASS(TBufList, TCustomQuickList)
public:
  // BufferSize in bytes (at least 1); every used slot owns one buffer of that size.
  explicit TBufList(int32_t BufferSize, bool KeepOrder = false);
  ~TBufList() override;

  int32_t BufferSize() const { return FBufferSize; }

  // Frees the buffers of the slots from NewCapacity up; new slots start without a buffer.
  void SetCapacity(int32_t NewCapacity) override;
  // Gives every slot below NewCount a buffer (contents not cleared); spare buffers are kept.
  void SetCount(int32_t NewCount) override;

  // The buffer of the next slot (not cleared; reused when the slot had one), count + 1.
  void* Add();
  // Opens slot I (clamped to 0..Count) and returns its buffer, reusing the spare one at the end.
  void* Insert(int32_t I);
  // The removed buffer stays in the list for reuse. Ignored when I is out of range.
  void Delete(int32_t I);

private:
  void* SlotBuffer(int32_t I);

  int32_t FBufferSize;
};
