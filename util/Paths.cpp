/*
 * Readies a folder path for appending a name; repeating it changes nothing.
 */
#include "util/Paths.h"

String IncludeTrailingBackslash(const String& Path) {
  if (Path.empty() || Path.back() == '/') return Path;
  return Path + '/';
}
