/*
 * Answers look-ups of platform library functions from constant tables. A library name first
 * selects a module, whose entry list is then searched for the exact function name; either step
 * gives null when nothing matches. The tables are never changed, so the results stay valid for the
 * whole process and need no lock.
 */
#include "platform/system/BuiltinModules.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/system/WinSystem.h"

namespace {

// Makes name and address from one token so that they cannot differ. The signature is lost, so
// callers must cast back to the exact function type.
#define ENTRY(F) TBuiltinEntry{#F, reinterpret_cast<void*>(&F)}

const TBuiltinEntry User32[] = {
    ENTRY(LogicalToPhysicalPoint),   ENTRY(PhysicalToLogicalPoint),     ENTRY(GetPhysicalCursorPos),
    ENTRY(SetPhysicalCursorPos),     ENTRY(GetTouchInputInfo),          ENTRY(CloseTouchInputHandle),
    ENTRY(RegisterTouchWindow),      ENTRY(UnregisterTouchWindow),      ENTRY(IsTouchWindow),
    ENTRY(GetGestureInfo),           ENTRY(CloseGestureInfoHandle),     ENTRY(SetGestureConfig),
    ENTRY(GetGestureConfig),         ENTRY(RegisterTouchHitTestingWindow), ENTRY(EvaluateProximityToRect),
    ENTRY(PackTouchHitTestingProximityEvaluation),
};

const TBuiltinEntry ShCore[] = {
    ENTRY(GetDpiForMonitor),
};

#undef ENTRY

// Modules that exist but offer nothing of what callers look for in them (desktop
// composition, thread characteristics, power schemes, ...): their entries are missing.
const TBuiltinModule Modules[] = {
    {"user32", User32, std::size(User32)}, {"shcore", ShCore, std::size(ShCore)},
    {"dwmapi", nullptr, 0},                {"kernel32", nullptr, 0},
    {"advapi32", nullptr, 0},              {"avrt", nullptr, 0},
    {"powrprof", nullptr, 0},              {"gdi32", nullptr, 0},
    {"msimg32", nullptr, 0},               {"winmm", nullptr, 0},
    {"shell32", nullptr, 0},               {"uxtheme", nullptr, 0},
};

} // namespace

const TBuiltinModule* FindBuiltinModule(const char* Name) {
  if (!Name) return nullptr;
  std::string N = Name;
  for (char& C : N) C = char(std::tolower((unsigned char)C));
  // Runs after lower-casing, so "USER32.DLL" becomes "user32". A bare ".dll" is left alone and
  // matches nothing.
  if (N.size() > 4 && N.compare(N.size() - 4, 4, ".dll") == 0) N.resize(N.size() - 4);
  for (auto& M : Modules)
    if (N == M.Name) return &M;
  return nullptr;
}

void* FindBuiltinEntry(const TBuiltinModule& Module, const char* Name) {
  // A Count of 0 keeps the null Entries of empty modules from being read.
  for (size_t I = 0; I < Module.Count; ++I)
    if (std::strcmp(Module.Entries[I].Name, Name) == 0) return Module.Entries[I].Address;
  return nullptr;
}
