/*
 * Provides the stream operations that do not depend on where the bytes live. CopyTo works through
 * the virtual Read and the target's Write, Stat asks the derived class for its size, and
 * SeekTarget computes the absolute position that a derived Seek then stores.
 */
#include "host/HostStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct TGuid {
  uint8_t Bytes[16];
};

// IUnknown, ISequentialStream and IStream in their in-memory byte order.
const TGuid KnownInterfaces[] = {
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},
    {{0x30, 0x3A, 0x73, 0x0C, 0x1C, 0x2A, 0xCE, 0x11, 0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}},
    {{0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},
};

}  // namespace

// Iid points to 16 raw bytes that are compared with the known list. An unknown interface leaves
// *Object null.
int32_t THostStream::QueryInterface(const void* Iid, void** Object) {
  if (!Object) return hrInvalidPointer;
  *Object = nullptr;
  if (!Iid) return hrInvalidPointer;
  for (const TGuid& Known : KnownInterfaces)
    if (std::memcmp(Iid, Known.Bytes, sizeof(Known.Bytes)) == 0) {
      *Object = static_cast<IStream*>(this);
      // By COM convention a pointer handed out carries a reference that the caller releases.
      AddRef();
      return hrOk;
    }
  return hrNoInterface;
}

int32_t THostStream::CopyTo(IStream* Target, uint64_t Count, uint64_t* Read, uint64_t* Written) {
  if (!Target) return hrInvalidPointer;
  std::vector<uint8_t> Buffer(65536);
  uint64_t TotalRead = 0, TotalWritten = 0;
  int32_t Result = hrOk;
  while (TotalRead < Count) {
    // 150000 bytes travel as pieces of 65536, 65536 and 18928.
    uint32_t Want = uint32_t(std::min<uint64_t>(Buffer.size(), Count - TotalRead));
    uint32_t Got = 0, Put = 0;
    Result = this->Read(Buffer.data(), Want, &Got);
    // Failure codes are negative. The hrFalse of a short read is 1, so its bytes are still written
    // below.
    if (Result < 0) break;
    TotalRead += Got;
    // Reading nothing means the end of this stream; copying fewer bytes than Count is still a
    // success.
    if (Got == 0) {
      Result = hrOk;
      break;
    }
    Result = Target->Write(Buffer.data(), Got, &Put);
    TotalWritten += Put;
    if (Result < 0) break;
  }
  // The totals are reported after a failure as well, so the caller can see how far the copy came.
  if (Read) *Read = TotalRead;
  if (Written) *Written = TotalWritten;
  return Result < 0 ? Result : hrOk;
}

int32_t THostStream::Stat(void* Stat, uint32_t) {
  if (!Stat) return hrInvalidPointer;
  TStreamStat Record{};
  Record.Type = 2;
  Record.Size = CurrentSize();
  std::memcpy(Stat, &Record, sizeof(Record));
  return hrOk;
}

int32_t THostStream::Clone(IStream** Copy) {
  if (Copy) *Copy = nullptr;
  return hrNotImplemented;
}

int64_t THostStream::SeekTarget(int64_t Move, uint32_t Origin, uint64_t Position, uint64_t Size) {
  int64_t Base;
  switch (Origin) {
    case soSet: Base = 0; break;
    case soCurrent: Base = int64_t(Position); break;
    case soEnd: Base = int64_t(Size); break;
    default: return -1;
  }
  // From position 10 a move of -12 is refused because 10 < 12, while -10 lands exactly on 0.
  if (Move < 0 && Base < -Move) return -1;
  return Base + Move;
}
