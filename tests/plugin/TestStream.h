// An in-memory IStream for the state tests. A read past the end delivers what is left and
// leaves the rest of the reader's buffer alone, as a truncated stream does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/ZerfaContract.h"

class TTestStream final : public IStream {
public:
  std::vector<uint8_t> Bytes;
  size_t Position = 0;
  int32_t WriteCalls = 0;

  TTestStream() = default;
  explicit TTestStream(std::vector<uint8_t> Data) : Bytes(std::move(Data)) {}
  ~TTestStream() = default;

  int32_t QueryInterface(const void*, void**) override { return -1; }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  int32_t Read(void* Data, uint32_t Count, uint32_t* Done) override {
    const size_t N = std::min<size_t>(Count, Bytes.size() - Position);
    if (N) std::memcpy(Data, Bytes.data() + Position, N);
    Position += N;
    if (Done) *Done = uint32_t(N);
    return N == Count ? 0 : 1;
  }
  int32_t Write(const void* Data, uint32_t Count, uint32_t* Done) override {
    ++WriteCalls;
    const auto* P = static_cast<const uint8_t*>(Data);
    Bytes.insert(Bytes.end(), P, P + Count);
    if (Done) *Done = Count;
    return 0;
  }
  int32_t Seek(int64_t, uint32_t, uint64_t*) override { return -1; }
  int32_t SetSize(uint64_t) override { return -1; }
  int32_t CopyTo(IStream*, uint64_t, uint64_t*, uint64_t*) override { return -1; }
  int32_t Commit(uint32_t) override { return 0; }
  int32_t Revert() override { return -1; }
  int32_t LockRegion(uint64_t, uint64_t, uint32_t) override { return -1; }
  int32_t UnlockRegion(uint64_t, uint64_t, uint32_t) override { return -1; }
  int32_t Stat(void*, uint32_t) override { return -1; }
  int32_t Clone(IStream**) override { return -1; }
};

// Little-endian words and bytes for building streams.
inline void AppendWord(std::vector<uint8_t>& Bytes, int32_t Word) {
  uint8_t B[4];
  std::memcpy(B, &Word, 4);
  Bytes.insert(Bytes.end(), B, B + 4);
}
