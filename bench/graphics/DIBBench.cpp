// The bitmap's hot primitives over an editor-sized bitmap, each beside memset / memcpy of the
// same bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "graphics/DIB.h"

namespace {

// The cast comes first so the whole product is computed in size_t. One pass covers 558 * 389 * 4 =
// 868248 bytes, the figure behind each byte rate reported below.
constexpr int W = 558, H = 389;
constexpr size_t Bytes = size_t(W) * H * 4;

void Floor(benchmark::State& State) {
  std::vector<uint8_t> A(Bytes);
  for (auto _ : State) {
    std::memset(A.data(), int(State.iterations() & 0xFF), Bytes);
    // The two calls make the compiler treat the buffer as read and memory as changed, so it cannot
    // drop a fill whose result nobody uses.
    benchmark::DoNotOptimize(A.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes));
}
BENCHMARK(Floor)->Name("memset_558x389");

void CopyFloor(benchmark::State& State) {
  // Both vectors are filled on construction, so the first touch of their memory falls outside the
  // timed loop.
  std::vector<uint8_t> A(Bytes, 1), B(Bytes);
  for (auto _ : State) {
    std::memcpy(B.data(), A.data(), Bytes);
    benchmark::DoNotOptimize(B.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes));
}
BENCHMARK(CopyFloor)->Name("memcpy_558x389");

void FillRectAlpha(benchmark::State& State) {
  TDIB D(W, H, 32, true);
  const int Alpha = int(State.range(0));
  for (auto _ : State) {
    D.FillRectAlpha(TRect(0, 0, W, H), 0xFF336699 + uint32_t(State.iterations() & 1), Alpha);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes));
}
// Each Arg registers a separate run, and its value arrives in the function as State.range(0).
BENCHMARK(FillRectAlpha)->Arg(256)->Arg(128);

void FillGradient(benchmark::State& State) {
  TDIB D(W, H, 32, true);
  for (auto _ : State) {
    D.FillGradient(TRect(0, 0, W, H), 0xFF202830, 0xFF707880, 256);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes));
}
BENCHMARK(FillGradient);

void FillDisc(benchmark::State& State) {
  TDIB D(W, H, 32, true);
  // No byte rate is set for the disc or the line: they cover only part of the bitmap, so Bytes
  // would not describe their work. Compare them by time.
  const float R = float(State.range(0));
  for (auto _ : State) {
    D.FillDisc(200.3f, 180.6f, 0, R, 0xFF80A0C0, 0.9f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FillDisc)->Arg(4)->Arg(40);

void DrawLineAA(benchmark::State& State) {
  TDIB D(W, H, 32, true);
  for (auto _ : State) {
    D.DrawLineAA(20.5f, 30.25f, 520.0f, 350.0f, 1.25f, 0xFFE0E0E0, 0, 1.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawLineAA);

void DrawAlphaTo(benchmark::State& State) {
  TDIB S(W, H, 32, true), D(W, H, 32, true);
  // The source is filled once, outside the timing. The destination is not reset between passes, so
  // each pass draws over the result of the one before.
  S.FillRectAlpha(TRect(0, 0, W, H), 0x80402010, 256);
  for (auto _ : State) {
    S.DrawAlphaTo(&D, 0, 0, TRect(0, 0, W, H), int(State.range(0)));
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes));
}
BENCHMARK(DrawAlphaTo)->Arg(256)->Arg(128)->Arg(-128);

void CopyTo(benchmark::State& State) {
  // Only the destination's depth varies. The rate counts four source bytes per pixel in both runs,
  // so the 24-bit figure stays comparable with the 32-bit one.
  TDIB S(W, H, 32, true), D(W, H, int(State.range(0)), true);
  for (auto _ : State) {
    S.CopyTo(&D, 0, 0, TRect(0, 0, W, H));
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes));
}
BENCHMARK(CopyTo)->Arg(32)->Arg(24);

}  // namespace
