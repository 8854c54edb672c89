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
    R->RadialGradient(CX, CY, Radius, rgfTransformed);
    R->NoLine();
    R->ResetPath();
    R->AddEllipse(CX, CY, Radius, Radius, 1);
    R->DrawPath(rdmGradient);
    R->SetLineColor(Accent);
    R->SetLineWidth(3);
    R->Arc(CX, CY, ArcRadius, ArcRadius, Start, Sweep);
    R->SetLineWidth(1.5);
    for (const TTick& T : Marks) R->Line(T.X1, T.Y1, T.X2, T.Y2);
    benchmark::DoNotOptimize(D.Memory());
  }
}

}  // namespace

BENCHMARK(BM_KnobThroughDIB);
