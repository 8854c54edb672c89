// Global memory, the clipboard, dynamic libraries, special folders and display values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/HeadlessTest.h"
#include "platform/system/WinSystem.h"

namespace fs = std::filesystem;

namespace {

// The build's bin folder: TRIVANE_BIN, else beside the tests folder of this program.
std::string BinFolder() {
  // A set but empty TRIVANE_BIN still counts, because getenv then returns a non-null pointer.
  if (const char* Bin = getenv("TRIVANE_BIN")) return Bin;
  char Exe[4096];
  GetModuleFileName(nullptr, Exe, sizeof Exe);
  // The first parent_path drops the program's name and the second its folder: /b/tests/prog gives
  // /b/tests, then /b, and the result is /b/bin.
  return (fs::path(Exe).parent_path().parent_path() / "bin").string();
}

} // namespace

TEST(KernelTest, MoveableBlocksLockAndFree) {
  // GHND joins GMEM_MOVEABLE and GMEM_ZEROINIT. The handle therefore has to be locked to get an
  // address, and the last byte, P[15], must read as zero.
  HGLOBAL M = GlobalAlloc(GHND, 16);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(GlobalSize(M), 16u);
  auto* P = static_cast<uint8_t*>(GlobalLock(M));
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P[15], 0);
  P[0] = 42;
  EXPECT_EQ(GlobalReAlloc(M, 64, GMEM_ZEROINIT), nullptr); // not while locked
  // FALSE is the good result here: GlobalUnlock returns zero once the lock count has dropped to
  // zero.
  EXPECT_FALSE(GlobalUnlock(M));
  // Growing from 16 to 64 bytes must keep the handle and the contents, so the 42 written before is
  // read again. The block is locked anew for that, since the data may have moved and P may be
  // stale.
  EXPECT_EQ(GlobalReAlloc(M, 64, GMEM_ZEROINIT), M);
  EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(M))[0], 42);
  GlobalUnlock(M);
  // GlobalFree returns null on success and the handle itself on failure. The second free below
  // therefore expects M back: a stale handle has to be recognised and not freed twice.
  EXPECT_EQ(GlobalFree(M), nullptr);
  EXPECT_EQ(GlobalLock(M), nullptr);
  EXPECT_EQ(GlobalFree(M), M);
  HGLOBAL F = GlobalAlloc(GPTR, 8);
  EXPECT_EQ(GlobalLock(F), F); // a fixed block is its own address
  EXPECT_EQ(GlobalFree(F), nullptr);
}

// Follows one block through the clipboard's open, empty, set and close cycle, then reads it back
// in a second session. The steps build on each other: data is set and fetched while the clipboard
// is open, and emptying ends the block's life.
TEST(KernelTest, ClipboardHoldsBitmapBlocks) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  // The four extra bytes are room for the image's one pixel: 1 x 1 at 32 bits.
  HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + 4);
  auto* H = static_cast<BITMAPINFOHEADER*>(GlobalLock(Block));
  *H = BITMAPINFOHEADER();
  H->biWidth = 1;
  H->biHeight = 1;
  H->biBitCount = 32;
  GlobalUnlock(Block);
  // Success hands ownership of the block to the clipboard, so the test does not free it.
  EXPECT_EQ(SetClipboardData(CF_DIB, Block), Block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr); // only while open
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL Got = GetClipboardData(CF_DIB);
  // The clipboard gives out the very handle it was given, not a copy, so a reader must not free
  // it.
  ASSERT_EQ(Got, Block);
  EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(GlobalLock(Got))->biBitCount, 32);
  GlobalUnlock(Got);
  // Enumeration starts at 0 and continues from the format last returned; 0 ends it. CF_DIB must be
  // the sole entry, so no format derived from it may be listed.
  EXPECT_EQ(EnumClipboardFormats(0), CF_DIB);
  EXPECT_EQ(EnumClipboardFormats(CF_DIB), 0u);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalSize(Block), 0u); // freed by the clipboard
  EXPECT_TRUE(CloseClipboard());
  // The call above has closed the clipboard already, so there is no open session left to close.
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(RegisterClipboardFormat("Trivane State"), RegisterClipboardFormat("Trivane State"));
  // Registered formats are numbered from 0xC000 up, which keeps them apart from predefined ones
  // such as CF_DIB.
  EXPECT_GE(RegisterClipboardFormat("Trivane State"), 0xC000u);
}

// Callers probe for optional functions by name and do without them on null. An entry point that is
// absent must therefore resolve to null, while the module itself still loads.
TEST(KernelTest, PlatformModulesOfferWhatThisSystemHas) {
  HMODULE User = LoadLibrary("user32.dll");
  ASSERT_NE(User, nullptr);
  // Neither letter case nor a missing ".dll" ending matters: both spellings give the same module
  // handle.
  EXPECT_EQ(LoadLibrary("USER32"), User);
  // The casts to void* bring pointers of different function types to one comparable type. The
  // lookup must give the address of the function this program links to, not of a wrapper.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(User, "GetTouchInputInfo")), reinterpret_cast<void*>(&GetTouchInputInfo));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(User, "GetPhysicalCursorPos")), reinterpret_cast<void*>(&GetPhysicalCursorPos));
  EXPECT_EQ(GetProcAddress(User, "UpdateLayeredWindowIndirect"), nullptr);
  // Desktop composition is not available: its entry points are missing.
  HMODULE Dwm = LoadLibrary("dwmapi");
  ASSERT_NE(Dwm, nullptr);
  EXPECT_EQ(GetProcAddress(Dwm, "DwmIsCompositionEnabled"), nullptr);
  // The error code is read straight after the failed lookup, before another call can replace it.
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  HMODULE Shcore = LoadLibrary("SHCore.dll");
  EXPECT_NE(GetProcAddress(Shcore, "GetDpiForMonitor"), nullptr);
  EXPECT_TRUE(FreeLibrary(User));
}

TEST(KernelTest, LibrariesLoadByPathOrBareNameAndResolveSymbols) {
  std::string BinDir = BinFolder();
  // Bin points into BinDir's buffer, so BinDir must stay alive and unchanged while Bin is used.
  const char* Bin = BinDir.c_str();
  std::string Path = BinDir + "/libtrivane_system.so";
  HMODULE A = LoadLibrary(Path.c_str());
  ASSERT_NE(A, nullptr);
  HMODULE B = LoadLibrary("libtrivane_system.so"); // found beside this library
  EXPECT_EQ(A, B);
  // The library exports C++ functions, so the lookup needs the mangled name: 12 is the length of
  // "GetTickCount" and v stands for no parameters. A change of its parameters would change this
  // string.
  auto Tick = reinterpret_cast<DWORD (*)()>(GetProcAddress(A, "_Z12GetTickCountv"));
  ASSERT_NE(Tick, nullptr);
  EXPECT_GT(Tick(), 0u);
  char Name[4096];
  EXPECT_GT(GetModuleFileName(A, Name, sizeof Name), 0u);
  EXPECT_EQ(fs::path(Name).filename(), "libtrivane_system.so");
  EXPECT_EQ(GetModuleHandle("libtrivane_system.so"), A);
  // A and B are the same handle from two loads, and each load is paired with its own free.
  EXPECT_TRUE(FreeLibrary(B));
  EXPECT_TRUE(FreeLibrary(A));
  EXPECT_EQ(LoadLibrary("no_such_library_x64.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  SetDllDirectory(Bin);
  char Dir[4096];
  // The returned length leaves out the terminating null, as strlen does.
  EXPECT_EQ(GetDllDirectory(sizeof Dir, Dir), strlen(Bin));
  SetDllDirectory(nullptr);
  // SetErrorMode returns the mode that was in force before. The first call thus expects 0, the
  // second the flag just set, and the second also puts the mode back to 0.
  EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), 0u);
  EXPECT_EQ(SetErrorMode(0), SEM_NOOPENFILEERRORBOX);
  EXPECT_GT(GetModuleFileName(nullptr, Name, sizeof Name), 0u);
  EXPECT_EQ(fs::path(Name).filename(), "test_system_kernel");
}

TEST(KernelTest, SpecialFolders) {
  char Path[MAX_PATH];
  ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_FONTS, nullptr, 0, Path), S_OK);
  // The ".." is resolved on the text alone: /b/bin/../share/trivane/fonts becomes
  // /b/share/trivane/fonts.
  fs::path Expected = (fs::path(BinFolder()) / ".." / "share" / "trivane" / "fonts").lexically_normal();
  // weakly_canonical follows symbolic links in the part of the path that exists and accepts a
  // missing rest.
  EXPECT_EQ(fs::path(Path), fs::weakly_canonical(Expected).lexically_normal()) << Path;
  // The variable stays set for the rest of the process, so code that runs later sees this folder
  // too.
  setenv("XDG_CONFIG_HOME", "/tmp/trivane-config", 1);
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, Path, CSIDL_APPDATA, FALSE));
  EXPECT_STREQ(Path, "/tmp/trivane-config");
  EXPECT_EQ(SHGetFolderPath(nullptr, 0x7777, nullptr, 0, Path), E_FAIL);
}

TEST(KernelTest, DisplayValuesAndMetrics) {
  HeadlessSetScreenDpi(144);
  HeadlessSetRefreshRate(144);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 144);
  EXPECT_EQ(GetDeviceCaps(nullptr, VREFRESH), 144);
  // The width stays at 1920 while the resolution is 144 dpi, so the pixel size does not scale with
  // it.
  EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 1920);
  // Display settings are shared by the whole process. The reset brings back 96 dpi for the checks
  // below and for later tests.
  HeadlessResetDisplays();
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
  EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  RECT Work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0));
  EXPECT_EQ(Work.right, 1920);
  // The low byte of GetVersion holds the major version.
  EXPECT_EQ(LOBYTE(GetVersion()), 10);
  EXPECT_STREQ(GetWindowSystemBackend(), "headless");
}

TEST(KernelTest, MessageBoxesTellTheUserOnStandardError) {
  ::testing::internal::CaptureStderr();
  // The call must return IDOK at once, without waiting for a user. The text is the first string
  // argument, but the caption comes first in the output, followed by a colon and the text on one
  // line.
  EXPECT_EQ(MessageBox(nullptr, "QuickFontCache DLL not found!", "Failed to load QuickFontCache", MB_OK), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to load QuickFontCache: QuickFontCache DLL not found!\n");
}
