// Special folders.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/SystemPaths.h"
#include "platform/system/WinKernel.h"

namespace {

// A variable that is set but empty counts as unset, and the fallback is then appended to HOME.
std::string HomeFolder(const char* Variable, const char* Fallback) {
  const char* V = getenv(Variable);
  if (V && *V) return V;
  const char* Home = getenv("HOME");
  return std::string(Home ? Home : "") + Fallback;
}

std::string FolderPath(int Folder) {
  namespace fs = std::filesystem;
  switch (Folder) {
    case CSIDL_FONTS:
      // Normalising works on the text alone, so the ".." is folded without looking at the disk or
      // following links.
      return (fs::path(SystemLibraryFolder()) / ".." / "share" / "trivane" / "fonts").lexically_normal().string();
    case CSIDL_APPDATA: return HomeFolder("XDG_CONFIG_HOME", "/.config");
    case CSIDL_LOCAL_APPDATA: return HomeFolder("XDG_DATA_HOME", "/.local/share");
  }
  return "";
}

} // namespace

HRESULT SHGetFolderPath(HWND, int Folder, HANDLE, DWORD, char* Path) {
  if (!Path) return E_INVALIDARG;
  Path[0] = 0;
  // The create flag shares the integer with the folder number and must be masked off, or no case
  // would match.
  std::string P = FolderPath(Folder & ~CSIDL_FLAG_CREATE);
  while (P.size() > 1 && P.back() == '/') P.pop_back();
  // A path of exactly MAX_PATH characters is refused too, since the terminator needs a place.
  if (P.empty() || P.size() >= MAX_PATH) return E_FAIL;
  if (Folder & CSIDL_FLAG_CREATE) {
    // Passing an error code keeps create_directories from throwing on a file system error.
    std::error_code Err;
    std::filesystem::create_directories(P, Err);
  }
  std::memcpy(Path, P.c_str(), P.size() + 1);
  return S_OK;
}

BOOL SHGetSpecialFolderPath(HWND Owner, char* Path, int Folder, BOOL Create) {
  return SHGetFolderPath(Owner, Folder | (Create ? CSIDL_FLAG_CREATE : 0), nullptr, 0, Path) == S_OK;
}
