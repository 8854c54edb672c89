// The platform's own libraries ("user32", "dwmapi", "shcore", ...) as built-in modules:
// their entry points are the functions this system offers under those names; any other
// name is missing, as it would be on a platform without it.
#pragma once

#include <cstddef>

struct TBuiltinEntry {
  const char* Name;
  void* Address;
};

struct TBuiltinModule {
  const char* Name;
  const TBuiltinEntry* Entries;
  size_t Count;
};

// By file name, case-insensitive, with or without ".dll" (null when it is none of them).
const TBuiltinModule* FindBuiltinModule(const char* Name);
void* FindBuiltinEntry(const TBuiltinModule& Module, const char* Name);
