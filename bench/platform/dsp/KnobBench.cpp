// A knob-like shape on a 70 x 70 area (radial-gradient disc, stroked arc, 12 radial ticks):
// drawn through the renderer's slot table and directly with AGG, in the same run.
#include "bench/platform/dsp/KnobShape.h"
#include "graphics/Renderer.h"

#include <agg_arc.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace KnobShape;

namespace {

// Without TRIVANE_BIN the library is looked for in the bin directory beside the executable's own
// directory: /b/bench/knob leads to /b/bin. A library that does not load and a missing symbol both
// give null, so the caller has one check to make.
TRendererFactory Factory() {
  std::string Bin;
  if (const char* Env = std::getenv("TRIVANE_BIN"))
    Bin = Env;
  else
    Bin = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin")
              .string();
  // RTLD_NOW resolves the library's symbols here and not during the timed loop. The handle is not
  // closed, because the returned function lives in the module.
  void* Module = dlopen((Bin + "/dsp_ippv2_x64.dll").c_str(), RTLD_NOW);
  return Module ? reinterpret_cast<TRendererFactory>(dlsym(Module, RendererFactoryName)) : nullptr;
}

int Channel(uint32_t C, int Shift) { return int((C >> Shift) & 0xFF); }

void BM_KnobThroughRenderer(benchmark::State& State) {
  const TRendererFactory Make = Factory();
  if (!Make) {
    State.SkipWithError("dsp_ippv2_x64.dll not found");
    return;
  }
  std::vector<uint32_t> Pixels(Side * Side);
  // The renderer draws into memory owned by Pixels, so Release at the end has to run while the
  // vector still exists.
  TRenderer* R = Make(nullptr);
  R->Attach(Pixels.data(), Side, Side, Side * 4);
  const std::vector<TTick> Marks = Ticks();
  for (auto _ : State) {
    // The table is refilled in every pass, so its cost is part of the result, as it is for the
    // lookup table in the AGG variant.
    TGradientEntry* Table = R->GradientTable(rgkFill, 0, 0);
    for (int I = 0; I < GradientTableSize; ++I) {
      auto Mix = [I](int Shift) {
        // The weights add up to 255, so entry 0 is pure Light. Its channel 0xE0 = 224 is stored as
        // 224 * 128 = 28672. The largest channel, 255, gives 32640, which still fits int16_t.
        const int Mixed = Channel(Light, Shift) * (255 - I) + Channel(Dark, Shift) * I;
        return int16_t(Mixed * 128 / 255);
      };
      Table[I] = {Mix(0), Mix(8), Mix(16), Mix(24)};
    }
    DrawWithGradient(R, Marks);
    benchmark::DoNotOptimize(Pixels.data());
  }
  R->Release();
}

// AGG's span_gradient asks its colour source for just size() and operator[], so this plain array
// can stand in for AGG's own gradient classes.
struct TLut {
  agg::rgba8 C[256];
  static unsigned size() { return 256; }
  const agg::rgba8& operator[](unsigned I) const { return C[I]; }
};

void BM_KnobDirectAgg(benchmark::State& State) {
  std::vector<uint32_t> Pixels(Side * Side);
  agg::rendering_buffer Buffer(reinterpret_cast<agg::int8u*>(Pixels.data()), Side, Side, Side * 4);
  agg::pixfmt_bgra32 Format(Buffer);
  agg::renderer_base<agg::pixfmt_bgra32> Base(Format);
  // The rasterizer, scanline and span allocator are kept across passes so that their buffers are
  // reused. Each shape is rendered before the next is added, since one pass has one paint.
  agg::rasterizer_scanline_aa<> Ras;
  agg::scanline_u8 Sl;
  agg::span_allocator<agg::rgba8> Spans;
  const std::vector<TTick> Marks = Ticks();
  TLut Lut;
  for (auto _ : State) {
    for (int I = 0; I < 256; ++I) {
      auto Mix = [I](int Shift) {
        return agg::int8u((Channel(Light, Shift) * (255 - I) + Channel(Dark, Shift) * I) / 255);
      };
      // The rgba8 constructor takes red, green, blue, alpha, while the constants are laid out as
      // 0xAARRGGBB, hence the shifts 16, 8, 0, 24.
      Lut.C[I] = agg::rgba8(Mix(16), Mix(8), Mix(0), Mix(24));
    }
    // The interpolator maps pixels to gradient space, so the move to the centre is inverted: pixel
    // (35, 35) becomes (0, 0) and (61, 35) becomes (26, 0), at distance Radius from the centre.
    agg::trans_affine ToGradient = agg::trans_affine_translation(CX, CY);
    ToGradient.invert();
    agg::span_interpolator_linear<> Interpolator(ToGradient);
    agg::gradient_circle Circle;
    agg::span_gradient<agg::rgba8, agg::span_interpolator_linear<>, agg::gradient_circle, TLut>
        Gradient(Interpolator, Circle, Lut, 0, Radius);
    agg::ellipse Disc(CX, CY, Radius, Radius);
    Ras.reset();
    Ras.add_path(Disc);
    agg::render_scanlines_aa(Ras, Sl, Base, Spans, Gradient);

    const agg::rgba8 Line(Channel(Accent, 16), Channel(Accent, 8), Channel(Accent, 0), 255);
    // agg::arc takes an end angle, whereas the renderer's Arc in DrawWithGradient is given the
    // sweep, so the two are added here. The widths 3 and 1.5 must match that function too.
    agg::arc Rail(CX, CY, ArcRadius, ArcRadius, Start, Start + Sweep, true);
    agg::conv_stroke<agg::arc> RailStroke(Rail);
    RailStroke.width(3);
    Ras.reset();
    Ras.add_path(RailStroke);
    agg::render_scanlines_aa_solid(Ras, Sl, Base, Line);
    // Each tick is stroked and blended on its own, to match the one Line call per tick on the
    // renderer's side.
    for (const TTick& T : Marks) {
      agg::path_storage Path;
      Path.move_to(T.X1, T.Y1);
      Path.line_to(T.X2, T.Y2);
      agg::conv_stroke<agg::path_storage> Stroke(Path);
      Stroke.width(1.5);
      Ras.reset();
      Ras.add_path(Stroke);
      agg::render_scanlines_aa_solid(Ras, Sl, Base, Line);
    }
    benchmark::DoNotOptimize(Pixels.data());
  }
}

}  // namespace

BENCHMARK(BM_KnobThroughRenderer);
BENCHMARK(BM_KnobDirectAgg);
