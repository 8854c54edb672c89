// The font tests' surroundings: settings in a scratch folder whose "Shared DLLs" path is the
// build tree's library folder, so the font-cache library loads as it does for the host.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "graphics/QuickFont.h"
#include "graphics/SharedLibraries.h"
#include "platform/system/WinRegistry.h"

class QuickFontEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    namespace fs = std::filesystem;
    FRoot = fs::temp_directory_path() / ("trivane-fonts-" + std::to_string(getpid()));
    fs::create_directories(FRoot);
    setenv("TRIVANE_USER_REG", (FRoot / "user.reg").c_str(), 1);
    if (!std::getenv("TRIVANE_MACHINE_REG")) setenv("TRIVANE_MACHINE_REG", (FRoot / "machine.reg").c_str(), 1);
    fs::path Bin = std::getenv("TRIVANE_BIN") ? fs::path(std::getenv("TRIVANE_BIN"))
                                              : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
    String Shared = Bin.string() + "/";
    HKEY Key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, SSharedPathsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &Key, nullptr);
    RegSetValueEx(Key, "Shared DLLs", 0, REG_SZ, reinterpret_cast<const BYTE*>(Shared.c_str()),
                  DWORD(Shared.size() + 1));
    RegCloseKey(Key);
    ClearSharedPaths();
    StartQuickFonts();
  }
  void TearDown() override {
    EndQuickFonts();
    std::filesystem::remove_all(FRoot);
  }

private:
  std::filesystem::path FRoot;
};
