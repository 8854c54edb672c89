/*
 * Loads the renderer library at run time and prepares a renderer for each test. SetUp looks the
 * factory up once per process, creates a renderer and attaches it to the fixture's pixels;
 * TearDown releases it. The library stays open, which keeps the cached factory pointer valid.
 */
#include "tests/platform/dsp/RendererFixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// TRIVANE_BIN when set, else the build's bin folder beside this program's tests folder.
std::string BinFolder() {
  if (const char* Bin = std::getenv("TRIVANE_BIN")) return Bin;
  std::error_code Error;
  // With an error code the call does not throw; a failed read leaves an empty path, and the result
  // is the relative folder "bin".
  const auto Self = std::filesystem::read_symlink("/proc/self/exe", Error);
  return (Self.parent_path().parent_path() / "bin").string();
}

}  // namespace

TRendererFactory LoadRendererFactory() {
  const std::string Path = BinFolder() + "/dsp_ippv2_x64.dll";
  void* Module = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Module) return nullptr;
  return reinterpret_cast<TRendererFactory>(dlsym(Module, RendererFactoryName));
}

void RendererTest::SetUp() {
  static const TRendererFactory Factory = LoadRendererFactory();
  ASSERT_NE(Factory, nullptr) << "dsp_ippv2_x64.dll or its factory not found";
  R = Factory(nullptr);
  ASSERT_NE(R, nullptr);
  R->Attach(FPixels.data(), W, H, W * 4);
}

void RendererTest::TearDown() {
  // TearDown also runs after a failed SetUp, when R may still be null.
  if (R) R->Release();
}

void RendererTest::FillRamp(TGradientEntry* Table, uint32_t From, uint32_t To) {
  for (int I = 0; I < GradientTableSize; ++I) {
    auto Mix = [&](int Shift) {
      const int A = Channel(From, Shift), B = Channel(To, Shift);
      // Channels are stored times 128: 255 becomes 32640, which still fits int16_t.
      return int16_t((A + (B - A) * I / 255) * 128);
    };
    Table[I] = {Mix(0), Mix(8), Mix(16), Mix(24)};
  }
}

void RendererTest::SquarePath(double X1, double Y1, double X2, double Y2) {
  R->ResetPath();
  R->MoveTo(X1, Y1);
  R->LineTo(X2, Y1);
  R->LineTo(X2, Y2);
  R->LineTo(X1, Y2);
  R->ClosePolygon();
}
