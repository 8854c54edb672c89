/*
 * Asks the loader which file holds this code and the kernel which program is running; when the
 * loader has no answer, the library path falls back to the program's.
 */
#include "platform/system/SystemPaths.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

std::string SystemLibraryPath() {
  Dl_info Info{};
  if (dladdr(reinterpret_cast<void*>(&SystemLibraryPath), &Info) && Info.dli_fname)
    return std::filesystem::absolute(Info.dli_fname).lexically_normal().string();
  return ExecutablePath();
}

std::string SystemLibraryFolder() {
  return std::filesystem::path(SystemLibraryPath()).parent_path().string();
}

std::string ExecutablePath() {
  char Buf[4096];
  // readlink adds no terminator, so the string is built from the length.
  ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
  return N > 0 ? std::string(Buf, size_t(N)) : std::string();
}
