// An IStream over an open file: saved states are loaded from and written to disk through it.
#pragma once

#include <string>

#include "host/HostStream.h"

enum TFileStreamMode { fmRead, fmCreate };

class THostFileStream final : public THostStream {
 public:
  // Opens Path for reading, or creates (truncates) it for writing; throws EHostError naming
  // the file and the reason when that fails.
  THostFileStream(const std::string& Path, TFileStreamMode Mode);
  // Works on a descriptor the caller opened and keeps (closed by the caller).
  explicit THostFileStream(int Descriptor);
  ~THostFileStream() override;
  THostFileStream(const THostFileStream&) = delete;
  THostFileStream& operator=(const THostFileStream&) = delete;

  int32_t Read(void* Data, uint32_t Count, uint32_t* Done) override;
  int32_t Write(const void* Data, uint32_t Count, uint32_t* Done) override;
  int32_t Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) override;
  int32_t SetSize(uint64_t Size) override;
  // Forces the written bytes to the disk.
  int32_t Commit(uint32_t Flags) override;

 protected:
  uint64_t CurrentSize() override;

 private:
  int FDescriptor = -1;
  bool FOwned = false;
  uint64_t FPosition = 0;
};
