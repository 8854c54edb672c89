/*
 * Finds the program's folder through the Linux /proc link and the user data folder through the
 * environment, both falling back to the current directory.
 */
#include "host/HostPathService.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

std::string ExecutableFolder() {
  char Path[PATH_MAX];
  // readlink writes no terminating zero, so the returned length bounds the string.
  ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
  if (Length <= 0) return "./";
  std::string Text(Path, size_t(Length));
  return Text.substr(0, Text.rfind('/') + 1);
}

std::string UserDataFolder() {
  if (const char* Data = std::getenv("XDG_DATA_HOME"); Data && *Data)
    return std::string(Data) + "/trivane/";
  if (const char* Home = std::getenv("HOME"); Home && *Home)
    return std::string(Home) + "/.local/share/trivane/";
  return "./";
}
