// Shared paths from the settings store and the library search, with folders and settings
// the tests make themselves.
#include "graphics/SharedLibraries.h"
#include "platform/system/WinKernel.h"
#include "platform/system/WinRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path BinFolder() {
  if (const char* Bin = std::getenv("TRIVANE_BIN")) return Bin;
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

// The trailing slash matters, because the tests compare folders as strings and append file names
// directly.
String Folder(const fs::path& P) { return P.string() + "/"; }

// Creates the key if it is missing. A failed ASSERT leaves this helper but not the calling test,
// which carries on with the failure recorded.
void SetValue(HKEY Hive, const char* Name, const String& Value) {
  HKEY Key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(Hive, SSharedPathsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &Key, nullptr),
            ERROR_SUCCESS);
  // The size of a REG_SZ value includes the terminating null, hence the + 1.
  ASSERT_EQ(RegSetValueEx(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                          DWORD(Value.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(Key);
}

// The search tests need the file to exist, not to be loadable, so one byte will do.
void Touch(const fs::path& P) { std::ofstream(P) << "x"; }

class RendererTestLibraries : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The process id keeps test programs running at the same time out of each other's folders and
    // settings.
    Root = fs::temp_directory_path() / ("trivane-libraries-" + std::to_string(getpid()));
    fs::create_directories(Root);
    setenv("TRIVANE_USER_REG", (Root / "user.reg").c_str(), 1);
    setenv("TRIVANE_MACHINE_REG", (Root / "machine.reg").c_str(), 1);
  }
  static void TearDownTestSuite() { fs::remove_all(Root); }

  void SetUp() override {
    for (const char* Sub : {"shared", "engine"}) fs::create_directories(Root / Sub);
    // Drops the remembered paths, so the next SharedPaths() call reads the settings this test
    // stores.
    ClearSharedPaths();
  }
  void TearDown() override {
    // Stored values would outlive the test and change the next one, so both hives are emptied.
    // Opening rather than creating the key skips a hive nothing was written to.
    for (HKEY Hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      HKEY Key = nullptr;
      if (RegOpenKeyEx(Hive, SSharedPathsKey, 0, KEY_ALL_ACCESS, &Key) != ERROR_SUCCESS) continue;
      RegDeleteValue(Key, "Shared DLLs");
      RegDeleteValue(Key, "Orbyl Studio engine");
      RegCloseKey(Key);
    }
    for (const char* Sub : {"shared", "engine"}) fs::remove_all(Root / Sub);
    // The probe lies beside the test program, outside Root, so removing Root would leave it
    // behind.
    if (!FHostProbe.empty()) fs::remove(FHostProbe);
    ClearSharedPaths();
  }

  // A file of the given name beside the test program (the host folder), removed afterwards.
  void PutInHostFolder(const String& Name) {
    // Holds a single path: a second call in one test would lose track of the first file.
    FHostProbe = fs::read_symlink("/proc/self/exe").parent_path() / Name;
    Touch(FHostProbe);
  }

  static inline fs::path Root;
  fs::path FHostProbe;
};

}  // namespace

// The table fixes the naming rules: the folder is dropped, a missing .dll is added, and for 64-bit
// _x64 goes before the extension unless it is there in either case. A dot in a folder name does
// not count as an extension.
TEST_F(RendererTestLibraries, FileNames) {
  struct Case {
    const char* Name;
    bool X64;
    const char* File;
  };
  const Case Cases[] = {
      {"QuickFontCache.dll", true, "QuickFontCache_x64.dll"},
      {"QuickFontCache_x64.dll", true, "QuickFontCache_x64.dll"},
      {"QuickFontCache_X64.DLL", true, "QuickFontCache_X64.DLL"},
      {"dsp_ippv2", true, "dsp_ippv2_x64.dll"},
      {"dsp_ippv2", false, "dsp_ippv2.dll"},
      {"QuickFontCache.dll", false, "QuickFontCache.dll"},
      {"some/folder/engine.dll", true, "engine_x64.dll"},
      {"some.folder/engine", true, "engine_x64.dll"},
  };
  for (const Case& C : Cases) EXPECT_EQ(SharedLibraryFileName(C.Name, C.X64), C.File) << C.Name;
}

TEST_F(RendererTestLibraries, SharedFolderFromEitherHive) {
  // Stored without a final slash, which the expected folder has.
  SetValue(HKEY_LOCAL_MACHINE, "Shared DLLs", "/opt/machine");
  EXPECT_EQ(SharedPaths().SharedDLLFolder, "/opt/machine/");
  // Without this the remembered machine folder would be returned and the new user value would go
  // unseen.
  ClearSharedPaths();
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", "/opt/user/");
  EXPECT_EQ(SharedPaths().SharedDLLFolder, "/opt/user/");
  // An empty user value falls through to the machine's.
  ClearSharedPaths();
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", "");
  EXPECT_EQ(SharedPaths().SharedDLLFolder, "/opt/machine/");
}

TEST_F(RendererTestLibraries, EngineFolderStandsInForAMissingSharedFolder) {
  SetValue(HKEY_LOCAL_MACHINE, "Orbyl Studio engine", "/opt/orbyl/");
  const TSharedPaths& P = SharedPaths();
  EXPECT_EQ(P.EngineFolder, "/opt/orbyl/");
  // No shared folder is stored, so the engine's folder is used for both.
  EXPECT_EQ(P.SharedDLLFolder, "/opt/orbyl/");
  EXPECT_EQ(P.HostFolder, Folder(fs::read_symlink("/proc/self/exe").parent_path()));
}

TEST_F(RendererTestLibraries, NothingStoredLeavesFoldersEmpty) {
  const TSharedPaths& P = SharedPaths();
  EXPECT_EQ(P.SharedDLLFolder, "");
  EXPECT_EQ(P.EngineFolder, "");
  // A library found nowhere comes back as its bare 64-bit file name with no folder in front.
  EXPECT_EQ(FindSharedLibrary("NoSuchLibrary.dll", true), "NoSuchLibrary_x64.dll");
}

// Files are added from the lowest priority to the highest, so each new one has to win over those
// already there. Only files change in between, not settings, so the remembered paths can stay.
TEST_F(RendererTestLibraries, SearchOrderSharedEngineHost) {
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", Folder(Root / "shared"));
  SetValue(HKEY_CURRENT_USER, "Orbyl Studio engine", Folder(Root / "engine"));
  // The process id makes it unlikely that a real library of this name gets in the way.
  const String Probe = "TrivaneProbe" + std::to_string(getpid());
  const String File = Probe + "_x64.dll";
  PutInHostFolder(File);
  EXPECT_EQ(FindSharedLibrary(Probe + ".dll", true), SharedPaths().HostFolder + File);
  Touch(Root / "engine" / File);
  EXPECT_EQ(FindSharedLibrary(Probe + ".dll", true), Folder(Root / "engine") + File);
  Touch(Root / "shared" / File);
  EXPECT_EQ(FindSharedLibrary(Probe + ".dll", true), Folder(Root / "shared") + File);
}

TEST_F(RendererTestLibraries, WithoutSharedFolderTheEngineComesFirst) {
  SetValue(HKEY_CURRENT_USER, "Orbyl Studio engine", Folder(Root / "engine"));
  const String Probe = "TrivaneProbe" + std::to_string(getpid());
  PutInHostFolder(Probe + "_x64.dll");
  Touch(Root / "engine" / (Probe + "_x64.dll"));
  // The same file also lies in the host folder, so this shows the engine's folder being tried
  // before it.
  EXPECT_EQ(FindSharedLibrary(Probe, true), Folder(Root / "engine") + Probe + "_x64.dll");
}

TEST_F(RendererTestLibraries, LoadsFromTheSharedFolderAndSetsTheSearchFolder) {
  // Loading needs a real library, so the built one is copied to a folder where no other copy can
  // be mistaken for it.
  fs::copy_file(BinFolder() / "dsp_ippv2_x64.dll", Root / "shared" / "dsp_ippv2_x64.dll");
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", Folder(Root / "shared"));
  HMODULE Module = LoadSharedLibrary("dsp_ippv2.dll", true);
  ASSERT_NE(Module, nullptr);
  EXPECT_NE(GetProcAddress(Module, "AggCreateInstance"), nullptr);
  char Path[MAX_PATH] = {};
  // A return of 0 means the call failed and Path holds no usable name.
  ASSERT_GT(GetModuleFileName(Module, Path, MAX_PATH), 0u);
  EXPECT_EQ(fs::path(Path), Root / "shared" / "dsp_ippv2_x64.dll");
  char Search[MAX_PATH] = {};
  GetDllDirectory(MAX_PATH, Search);
  // Compares the directories on disk rather than their spelling, so a trailing slash makes no
  // difference.
  EXPECT_TRUE(fs::equivalent(fs::path(Search), Root / "shared")) << Search;
  FreeLibrary(Module);
}

TEST_F(RendererTestLibraries, MissingLibraryGivesNoModule) {
  SetValue(HKEY_CURRENT_USER, "Shared DLLs", Folder(Root / "shared"));
  // Failure shows as a null module, not as an exception.
  EXPECT_EQ(LoadSharedLibrary("NoSuchLibrary.dll", true), nullptr);
}
