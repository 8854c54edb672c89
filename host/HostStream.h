// What the host's IStream objects share: the COM result codes, the status record of Stat, and
// the operations that mean the same for every stream. The host owns its streams; the reference
// count is kept for callers that use it but never frees the object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/ZerfaContract.h"

enum : int32_t {
  hrOk = 0,
  hrFalse = 1,
  hrNotImplemented = int32_t(0x80004001u),
  hrNoInterface = int32_t(0x80004002u),
  hrInvalidFunction = int32_t(0x80030001u),
  hrAccessDenied = int32_t(0x80030005u),
  hrInvalidPointer = int32_t(0x80030009u),
  hrWriteFault = int32_t(0x8003001Du),
  hrReadFault = int32_t(0x8003001Eu),
  hrMediumFull = int32_t(0x80030070u),
};

// Seek origins.
enum : uint32_t { soSet = 0, soCurrent = 1, soEnd = 2 };

// The status record that Stat fills, in its COM layout (80 bytes). Only the type and the size
// are set; a stream of the host has no name, times or class.
struct TStreamStat {
  char16_t* Name;
  uint32_t Type;  // 2: a stream
  uint64_t Size;
  uint64_t ModifyTime;
  uint64_t CreateTime;
  uint64_t AccessTime;
  uint32_t Mode;
  uint32_t LocksSupported;
  uint8_t ClassId[16];
  uint32_t StateBits;
  uint32_t Reserved;
};
static_assert(sizeof(TStreamStat) == 80);
static_assert(offsetof(TStreamStat, Size) == 16);

class THostStream : public IStream {
 public:
  virtual ~THostStream() = default;

  int32_t QueryInterface(const void* Iid, void** Object) override;
  uint32_t AddRef() override { return ++FReferences; }
  uint32_t Release() override { return FReferences > 0 ? --FReferences : 0; }
  int32_t CopyTo(IStream* Target, uint64_t Count, uint64_t* Read, uint64_t* Written) override;
  int32_t Commit(uint32_t) override { return hrOk; }
  int32_t Revert() override { return hrOk; }
  int32_t LockRegion(uint64_t, uint64_t, uint32_t) override { return hrInvalidFunction; }
  int32_t UnlockRegion(uint64_t, uint64_t, uint32_t) override { return hrInvalidFunction; }
  int32_t Stat(void* Stat, uint32_t Flags) override;
  int32_t Clone(IStream** Copy) override;

 protected:
  virtual uint64_t CurrentSize() = 0;
  // Position after a seek from Origin by Move, or -1 when the origin is unknown or the result
  // would lie before the start.
  static int64_t SeekTarget(int64_t Move, uint32_t Origin, uint64_t Position, uint64_t Size);

 private:
  uint32_t FReferences = 1;
};
