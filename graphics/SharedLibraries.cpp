/*
 * Finds the installation's libraries on disk, loads them and hands out the renderer factory.
 * Folders come from the settings store and the host executable, and are cached in GSharedPaths
 * until ClearSharedPaths. A load goes from name to file name, to the first folder that holds it,
 * to LoadLibrary. The signal-processing module and its factory are resolved together, once, and
 * clearing the paths does not undo that.
 */
#include "graphics/SharedLibraries.h"

#include "platform/system/WinKernel.h"
#include "platform/system/WinRegistry.h"
#include "platform/vcl/SysUtils.h"
#include "util/Paths.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

std::optional<TSharedPaths> GSharedPaths;
bool GFactoryResolved = false;
HMODULE GSignalProcessing = nullptr;
TRendererFactory GFactory = nullptr;

// A string value of the shared paths key in one hive; empty when the key or value is missing.
String ReadPathValue(HKEY Hive, const char* Name, REGSAM View) {
  HKEY Key = nullptr;
  if (RegOpenKeyEx(Hive, SSharedPathsKey, 0, KEY_READ | View, &Key) != ERROR_SUCCESS) return {};
  String Value;
  DWORD Type = 0, Size = 0;
  // The first query only asks for type and size; the second fetches the bytes into a buffer of
  // that size.
  if (RegQueryValueEx(Key, Name, nullptr, &Type, nullptr, &Size) == ERROR_SUCCESS &&
      (Type == REG_SZ || Type == REG_EXPAND_SZ) && Size > 0) {
    std::vector<BYTE> Data(Size);
    // The stored string may or may not include its terminator, so strnlen stops at a zero byte or
    // at Size. Variables in a REG_EXPAND_SZ value are not expanded.
    if (RegQueryValueEx(Key, Name, nullptr, &Type, Data.data(), &Size) == ERROR_SUCCESS)
      Value = String(reinterpret_cast<const char*>(Data.data()),
                     strnlen(reinterpret_cast<const char*>(Data.data()), Size));
  }
  RegCloseKey(Key);
  return Value;
}

// Current user first; the local machine when the user's value is absent or empty.
String ReadSharedSetting(const char* Name, REGSAM MachineView) {
  String Value = ReadPathValue(HKEY_CURRENT_USER, Name, 0);
  return Value.empty() ? ReadPathValue(HKEY_LOCAL_MACHINE, Name, MachineView) : Value;
}

// Keeps the trailing slash, so "a/b.dll" gives "a/" and "b.dll" gives an empty string. Only '/'
// counts as a separator.
String FolderOf(const String& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == String::npos ? String() : Path.substr(0, Slash + 1);
}

String FileNameOf(const String& Path) { return Path.substr(FolderOf(Path).size()); }

// The extension with its dot, of the file name only; empty when there is none.
size_t ExtensionStart(const String& Path) {
  const size_t Dot = Path.rfind('.');
  const size_t Slash = Path.rfind('/');
  // A dot before the last slash belongs to a folder: "/a.b/c" has no extension.
  if (Dot == String::npos || (Slash != String::npos && Dot < Slash)) return String::npos;
  return Dot;
}

String HostFolder() {
  char Buffer[4096];
  const DWORD Length = GetModuleFileName(nullptr, Buffer, sizeof Buffer);
  return Length ? FolderOf(String(Buffer, Length)) : String();
}

bool FileExists(const String& Path) {
  std::error_code Error;
  return std::filesystem::is_regular_file(Path, Error);
}

}  // namespace

const TSharedPaths& SharedPaths() {
  if (GSharedPaths) return *GSharedPaths;
  TSharedPaths P;
  P.SharedDLLFolder = IncludeTrailingBackslash(ReadSharedSetting("Shared DLLs", KEY_WOW64_32KEY));
  const String Engine = ReadSharedSetting("Orbyl Studio engine", 0);
  // The setting is used as a prefix of the engine's file name, then cut after the last slash, so
  // "/a/eng/" gives "/a/eng/".
  if (!Engine.empty()) P.EngineFolder = FolderOf(Engine + "OrbylEngine_x64.dll");
  P.HostFolder = HostFolder();
  // Must follow the engine lookup, whose result it borrows.
  if (P.SharedDLLFolder.empty()) P.SharedDLLFolder = P.EngineFolder;
  GSharedPaths = P;
  return *GSharedPaths;
}

// References returned earlier by SharedPaths are invalid after this.
void ClearSharedPaths() { GSharedPaths.reset(); }

// With X64, "dsp_ippv2.dll" and "dsp_ippv2" both become "dsp_ippv2_x64.dll". The test for an
// existing "_x64.dll" ignores case, so such a name is not given the suffix twice.
String SharedLibraryFileName(const String& Name, bool X64) {
  String File = Name;
  if (ExtensionStart(File) == String::npos) File += ".dll";
  if (!X64) return File;
  File = FileNameOf(File);
  if (LowerCase(File).find("_x64.dll") == String::npos)
    File = File.substr(0, ExtensionStart(File)) + "_x64.dll";
  return File;
}

String FindSharedLibrary(const String& Name, bool X64) {
  const TSharedPaths& P = SharedPaths();
  const String File = SharedLibraryFileName(Name, X64);
  // An empty folder is skipped: it would mean the current directory.
  for (const String* Folder : {&P.SharedDLLFolder, &P.EngineFolder, &P.HostFolder})
    if (!Folder->empty() && FileExists(*Folder + File)) return *Folder + File;
  // With no folder part, the choice of place is left to the system's own library search.
  return File;
}

HMODULE LoadSharedLibrary(const String& Name, bool X64) {
  const String Path = FindSharedLibrary(Name, X64);
  const String Folder = FolderOf(Path);
  // Set before loading, so that libraries this one depends on are looked for in the same folder.
  SetDllDirectory((Folder.empty() ? SharedPaths().SharedDLLFolder : Folder).c_str());
  const UINT OldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HMODULE Module = LoadLibrary(Path.c_str());
  SetErrorMode(OldMode);
  return Module;
}

HMODULE SignalProcessingModule() {
  // Called for its side effect of filling GSignalProcessing.
  ResolveRendererFactory();
  return GSignalProcessing;
}

TRendererFactory ResolveRendererFactory() {
  if (GFactoryResolved) return GFactory;
  // Set before the attempt, so a failed load is remembered as well and not tried again on each
  // call.
  GFactoryResolved = true;
  GSignalProcessing = LoadSharedLibrary(SSignalProcessingLibrary, true);
  if (GSignalProcessing)
    // Through void* : the entry's real type is the factory's, not FARPROC's.
    GFactory = reinterpret_cast<TRendererFactory>(reinterpret_cast<void*>(
        GetProcAddress(GSignalProcessing, RendererFactoryName)));
  return GFactory;
}

TRendererFactory RendererFactory() { return ResolveRendererFactory(); }
