// An IStream over bytes in memory: what a saved state is written to and read from when it does
// not come from a file.
#pragma once

#include <vector>

#include "host/HostStream.h"

class THostMemoryStream final : public THostStream {
 public:
  THostMemoryStream() = default;
  explicit THostMemoryStream(std::vector<uint8_t> Data) : FData(std::move(Data)) {}

  // Read and Write report the bytes done; a short read answers hrFalse.
  int32_t Read(void* Data, uint32_t Count, uint32_t* Done) override;
  int32_t Write(const void* Data, uint32_t Count, uint32_t* Done) override;
  int32_t Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) override;
  int32_t SetSize(uint64_t Size) override;

  const std::vector<uint8_t>& Data() const { return FData; }
  uint64_t Position() const { return FPosition; }

 protected:
  uint64_t CurrentSize() override { return FData.size(); }

 private:
  std::vector<uint8_t> FData;
  uint64_t FPosition = 0;
};
