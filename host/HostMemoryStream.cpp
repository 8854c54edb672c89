/*
 * Keeps a stream in a growing byte vector with one position shared by reading, writing and
 * seeking. Reads stop at the end of the data, writes enlarge it when needed, and a seek may leave
 * the position beyond the end without changing the size.
 */
#include "host/HostMemoryStream.h"

#include <algorithm>
#include <cstring>

int32_t THostMemoryStream::Read(void* Data, uint32_t Count, uint32_t* Done) {
  if (Done) *Done = 0;
  if (!Data && Count) return hrInvalidPointer;
  // The position can lie past the end after a seek or a shrink; the unsigned subtraction would
  // then wrap around.
  uint64_t Left = FPosition < FData.size() ? FData.size() - FPosition : 0;
  uint32_t N = uint32_t(std::min<uint64_t>(Count, Left));
  if (N) std::memcpy(Data, FData.data() + FPosition, N);
  FPosition += N;
  if (Done) *Done = N;
  return N == Count ? hrOk : hrFalse;
}

int32_t THostMemoryStream::Write(const void* Data, uint32_t Count, uint32_t* Done) {
  if (Done) *Done = 0;
  if (!Data && Count) return hrInvalidPointer;
  // Leaving before the resize keeps an empty write past the end from growing the data.
  if (!Count) return hrOk;
  // Writing past the end fills the gap with zeros, as a file would.
  if (FPosition + Count > FData.size()) FData.resize(FPosition + Count);
  std::memcpy(FData.data() + FPosition, Data, Count);
  FPosition += Count;
  if (Done) *Done = Count;
  return hrOk;
}

int32_t THostMemoryStream::Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) {
  int64_t Target = SeekTarget(Move, Origin, FPosition, FData.size());
  if (Target < 0) return hrInvalidFunction;
  FPosition = uint64_t(Target);
  if (NewPosition) *NewPosition = FPosition;
  return hrOk;
}

int32_t THostMemoryStream::SetSize(uint64_t Size) {
  FData.resize(Size);
  return hrOk;
}
