// The library as a caller loads it: by file, entry points by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/fontcache/FontCacheApi.h"
#include "tests/platform/fontcache/FontCacheTestKit.h"

namespace {

// Opens the library anew for each test and closes it afterwards, so entry points and objects
// obtained from it must not be used beyond the test.
class FontCacheLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    FModule = dlopen((BinFolder() + "/QuickFontCache_x64.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(FModule, nullptr) << dlerror();
  }
  void TearDown() override {
    if (FModule) dlclose(FModule);
  }
  template <class F>
  F Entry(const char* Name) {
    // The cast is unchecked: F must match the exported signature, and a name that is not found
    // gives a null pointer.
    return reinterpret_cast<F>(dlsym(FModule, Name));
  }
  void* FModule = nullptr;
};

TEST_F(FontCacheLibrary, ExportsEveryEntryPoint) {
  for (const char* Name : {FontCacheAcquireFontName, FontCacheCleanUpName, FontCacheGetStatsName,
                           AcquireSharedThreadBankName, AcquireSharedAnimTimerName})
    EXPECT_NE(dlsym(FModule, Name), nullptr) << Name;
  // These two entry points must exist and be callable, but the expected answer is null.
  EXPECT_EQ(Entry<TFontCacheAcquireShared>(AcquireSharedThreadBankName)(), nullptr);
  EXPECT_EQ(Entry<TFontCacheAcquireShared>(AcquireSharedAnimTimerName)(), nullptr);
}

TEST_F(FontCacheLibrary, AcquireDrawReleaseCleanUp) {
  auto Acquire = Entry<TFontCacheAcquireFont>(FontCacheAcquireFontName);
  auto CleanUp = Entry<TFontCacheCleanUp>(FontCacheCleanUpName);
  auto Stats = Entry<TFontCacheGetStats>(FontCacheGetStatsName);
  TFontAcquireParams P{0, 14, 1, 0, 0, 0, 1, 1, 1, 0};
  TCachedFont* F = Acquire(OpenSansPath().c_str(), &P);
  ASSERT_NE(F, nullptr);
  uint32_t Pixels[40 * 20] = {};
  // Zeroing the request leaves Left and Top at 0, so the text box spans the whole 40 x 20 bitmap.
  TTextRequest Q{};
  Q.Pixels = reinterpret_cast<uint8_t*>(Pixels);
  Q.Stride = 40 * 4;
  Q.Width = 40;
  Q.Height = 20;
  Q.Right = 40;
  Q.Bottom = 20;
  Q.Text = u"Ab";
  Q.Color = 0xFF000000;
  Q.Alpha = 256;
  Q.YSpacing = 1;
  EXPECT_EQ(F->Text(&Q), 1);
  int Inked = 0;
  // The bitmap starts fully transparent, so a pixel with non-zero alpha was touched by the text.
  for (uint32_t Px : Pixels) Inked += (Px >> 24) != 0;
  EXPECT_GT(Inked, 20);
  TFontCacheStats S{};
  Stats(&S);
  EXPECT_EQ(S.Fonts, 1);
  // The two different letters need at least two glyphs.
  EXPECT_GE(S.Glyphs, 2);
  // The font is given back before the clean-up, after which the counts must fall to zero.
  F->Release();
  CleanUp();
  Stats(&S);
  EXPECT_EQ(S.Fonts, 0);
  EXPECT_EQ(S.Glyphs, 0);
  EXPECT_EQ(Acquire("/nonexistent.qvfont", &P), nullptr);
}

}  // namespace
