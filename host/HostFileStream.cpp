/*
 * Serves a stream from a POSIX file descriptor, keeping the position in the object instead of in
 * the kernel. Read and Write hand that position to pread and pwrite and then advance it by the
 * bytes really moved, so the descriptor's own offset plays no part. Failed system calls come back
 * as COM result codes through one errno mapping, while a failed open throws.
 */
#include "host/HostFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/HostError.h"

namespace {

// Fallback covers the errno values with no closer COM code and lets the caller tell a read fault
// from a write fault.
int32_t FaultFromErrno(int Error, int32_t Fallback) {
  switch (Error) {
    case EBADF:
    case EACCES:
    case EPERM: return hrAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return hrMediumFull;
    default: return Fallback;
  }
}

}  // namespace

THostFileStream::THostFileStream(const std::string& Path, TFileStreamMode Mode) : FOwned(true) {
  int Flags = Mode == fmRead ? O_RDONLY : O_RDWR | O_CREAT | O_TRUNC;
  FDescriptor = open(Path.c_str(), Flags | O_CLOEXEC, 0666);
  if (FDescriptor < 0) throw EHostError("cannot open " + Path + ": " + std::strerror(errno));
}

// FOwned keeps its default of false, so the destructor leaves the caller's descriptor open.
THostFileStream::THostFileStream(int Descriptor) : FDescriptor(Descriptor) {}

THostFileStream::~THostFileStream() {
  if (FOwned && FDescriptor >= 0) close(FDescriptor);
}

int32_t THostFileStream::Read(void* Data, uint32_t Count, uint32_t* Done) {
  if (Done) *Done = 0;
  if (!Data && Count) return hrInvalidPointer;
  uint32_t Total = 0;
  // pread may deliver less than asked, so the loop runs until Count is reached or the file ends.
  while (Total < Count) {
    ssize_t N = pread(FDescriptor, static_cast<uint8_t*>(Data) + Total, Count - Total,
                      off_t(FPosition + Total));
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      // Bytes read before the fault still count, both in the position and in Done.
      FPosition += Total;
      if (Done) *Done = Total;
      return FaultFromErrno(errno, hrReadFault);
    }
    if (N == 0) break;
    Total += uint32_t(N);
  }
  FPosition += Total;
  if (Done) *Done = Total;
  // Asking for 100 bytes with 40 left gives Done 40 and hrFalse, which is not a failure code.
  return Total == Count ? hrOk : hrFalse;
}

int32_t THostFileStream::Write(const void* Data, uint32_t Count, uint32_t* Done) {
  if (Done) *Done = 0;
  if (!Data && Count) return hrInvalidPointer;
  uint32_t Total = 0;
  int32_t Result = hrOk;
  while (Total < Count) {
    ssize_t N = pwrite(FDescriptor, static_cast<const uint8_t*>(Data) + Total, Count - Total,
                       off_t(FPosition + Total));
    if (N < 0 && errno == EINTR) continue;
    // A write that moves no bytes counts as a fault too; retrying it could loop forever.
    if (N <= 0) {
      Result = N < 0 ? FaultFromErrno(errno, hrWriteFault) : hrWriteFault;
      break;
    }
    Total += uint32_t(N);
  }
  FPosition += Total;
  if (Done) *Done = Total;
  return Result;
}

int32_t THostFileStream::Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) {
  int64_t Target = SeekTarget(Move, Origin, FPosition, CurrentSize());
  if (Target < 0) return hrInvalidFunction;
  FPosition = uint64_t(Target);
  if (NewPosition) *NewPosition = FPosition;
  return hrOk;
}

int32_t THostFileStream::SetSize(uint64_t Size) {
  if (ftruncate(FDescriptor, off_t(Size)) != 0) return FaultFromErrno(errno, hrWriteFault);
  return hrOk;
}

int32_t THostFileStream::Commit(uint32_t) {
  // fsync reports EINVAL for descriptors that cannot be synced, such as pipes; that counts as
  // success.
  if (fsync(FDescriptor) != 0 && errno != EINVAL) return FaultFromErrno(errno, hrWriteFault);
  return hrOk;
}

uint64_t THostFileStream::CurrentSize() {
  struct stat Info;
  return fstat(FDescriptor, &Info) == 0 ? uint64_t(Info.st_size) : FPosition;
}
