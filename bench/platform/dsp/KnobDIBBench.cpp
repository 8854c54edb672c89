// The knob-like shape drawn the way controls draw it: TDIB's gradient table and its renderer.
#include "bench/platform/dsp/KnobShape.h"
#include "graphics/DIB.h"
#include "graphics/Renderer.h"

#include <benchmark/benchmark.h>

using namespace KnobShape;

namespace {

void BM_KnobThroughDIB(benchmark::State& State) {
  TDIB D(Side, Side, 32);
  TRenderer* R = D.Renderer();
  const std::vector<TTick> Marks = Ticks();
  for (auto _ : State) {
    D.SetGradient2(Light, Dark, 0, 0, rgkFill);
    DrawWithGradient(R, Marks);
    benchmark::DoNotOptimize(D.Memory());
  }
}

}  // namespace

BENCHMARK(BM_KnobThroughDIB);
