// Dynamic libraries, and the built-in modules that stand for the platform's own libraries
// whose entry points the framework looks up by name.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/BuiltinModules.h"
#include "platform/system/Handles.h"
#include "platform/system/SystemPaths.h"
#include "platform/system/WinKernel.h"

namespace {

// Opens dynamic libraries with dlopen, or finds a module in the built-in table, and hands out
// handles from one process-wide table. Loading tries the built-in modules first and then the file
// system; both paths end in Register, which gives a library already in the table its old handle.
// That handle then leads to entry points and the file path. Reference counts matter only for
// native libraries: the last FreeLibrary removes the entry and closes it, while built-in modules
// stay.
struct TModule : THandleObject {
  void* Native = nullptr;                   // dlopen handle; null for a built-in module
  const TBuiltinModule* Builtin = nullptr;
  int References = 1;
  std::string Path;
};

struct TLibraries {
  std::mutex Lock;
  THandleTable<TModule> Modules{THandleKind::Module};
  std::map<void*, uintptr_t> ByNative;
  std::map<const TBuiltinModule*, uintptr_t> ByBuiltin;
  std::string DllDirectory;
};

TLibraries& Libraries() {
  static TLibraries L;
  return L;
}

std::atomic<UINT> ErrorMode{0};

std::string Lower(std::string S) {
  for (char& C : S) C = char(std::tolower((unsigned char)C));
  return S;
}

std::string NativePath(void* Native) {
  link_map* Map = nullptr;
  // The main program has an empty name in its link map, so it falls through to the executable's
  // path.
  if (dlinfo(Native, RTLD_DI_LINKMAP, &Map) == 0 && Map && Map->l_name && *Map->l_name) return Map->l_name;
  return ExecutablePath();
}

// Registers a loaded library, or counts one more use of an already known one.
HMODULE Register(void* Native, const TBuiltinModule* Builtin) {
  // dlopen gives the same handle for a library that is already open but counts each call, so
  // Native identifies it. After two loads References is 2 while the table still holds one dlopen
  // count.
  auto& L = Libraries();
  std::lock_guard Lock(L.Lock);
  auto Known = Native ? L.ByNative.find(Native) : L.ByNative.end();
  if (Native && Known != L.ByNative.end()) {
    if (auto M = L.Modules.Get(reinterpret_cast<void*>(Known->second))) {
      ++M->References;
      dlclose(Native); // the table holds one reference of its own
      return reinterpret_cast<HMODULE>(Known->second);
    }
  }
  if (Builtin) {
    auto It = L.ByBuiltin.find(Builtin);
    if (It != L.ByBuiltin.end()) return reinterpret_cast<HMODULE>(It->second);
  }
  auto M = std::make_shared<TModule>();
  M->Native = Native;
  M->Builtin = Builtin;
  M->Path = Native ? NativePath(Native) : SystemLibraryPath();
  uintptr_t H = L.Modules.Add(M);
  if (Native) L.ByNative[Native] = H;
  else L.ByBuiltin[Builtin] = H;
  return reinterpret_cast<HMODULE>(H);
}

void* OpenNative(const std::string& Path) {
  return dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// Bare names: the library folder set by the caller, then our own folder, then the system.
void* OpenBare(const std::string& Name) {
  std::string Dir;
  {
    // Copied under the lock and used after it: dlopen runs the library's initialisers, which may
    // call LoadLibrary themselves, and this mutex is not recursive.
    std::lock_guard Lock(Libraries().Lock);
    Dir = Libraries().DllDirectory;
  }
  std::vector<std::string> Candidates;
  if (!Dir.empty()) Candidates.push_back(Dir + "/" + Name);
  Candidates.push_back(SystemLibraryFolder() + "/" + Name);
  for (auto& C : Candidates)
    if (std::filesystem::exists(C))
      if (void* H = OpenNative(C)) return H;
  return OpenNative(Name);
}

} // namespace

HMODULE LoadLibrary(const char* Name) { return LoadLibraryEx(Name, nullptr, 0); }

HMODULE LoadLibraryEx(const char* Name, HANDLE, DWORD) {
  if (!Name || !*Name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (const TBuiltinModule* B = FindBuiltinModule(Name)) return Register(nullptr, B);
  std::string N = Name;
  void* Native = N.find('/') != std::string::npos ? OpenNative(N) : OpenBare(N);
  // A name without a dot gets a second try: "foo" is looked up as foo and then as foo.dll, while
  // "foo.so" is not tried again.
  if (!Native && N.find('.') == std::string::npos) Native = OpenBare(N + ".dll");
  if (!Native) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return Register(Native, nullptr);
}

BOOL FreeLibrary(HMODULE Module) {
  auto& L = Libraries();
  std::unique_lock Lock(L.Lock);
  auto M = L.Modules.Get(Module);
  if (!M) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Built-in modules answer success without counting. With two references the first call stops
  // here at 1 and the second goes on at 0.
  if (M->Builtin || --M->References > 0) return TRUE;
  L.Modules.Remove(Module);
  L.ByNative.erase(M->Native);
  // Closing can run finalisers that call back into these functions, so the lock is released first;
  // the entry is already gone by then.
  Lock.unlock();
  dlclose(M->Native);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE Module, const char* Name) {
  auto M = Libraries().Modules.Get(Module);
  if (!M || !Name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* P = M->Builtin ? FindBuiltinEntry(*M->Builtin, Name) : dlsym(M->Native, Name);
  if (!P) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(P);
}

HMODULE GetModuleHandle(const char* Name) {
  if (!Name) {
    // The static registers the program once, so repeated calls do not add references.
    static HMODULE Program = Register(dlopen(nullptr, RTLD_NOW), nullptr);
    return Program;
  }
  if (const TBuiltinModule* B = FindBuiltinModule(Name)) return Register(nullptr, B);
  std::string Want = Lower(Name);
  uintptr_t Found = 0;
  Libraries().Modules.ForEach([&](const std::shared_ptr<TModule>& M) {
    std::string File = Lower(std::filesystem::path(M->Path).filename().string());
    if (!Found && (File == Want || M->Path == Name)) Found = M->Handle;
  });
  if (!Found) SetLastError(ERROR_MOD_NOT_FOUND);
  return reinterpret_cast<HMODULE>(Found);
}

DWORD GetModuleFileName(HMODULE Module, char* Buffer, DWORD Size) {
  std::string Path = ExecutablePath();
  if (Module) {
    auto M = Libraries().Modules.Get(Module);
    if (!M) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    Path = M->Path;
  }
  if (!Buffer || Size == 0) return 0;
  // One byte is kept for the terminator: a path of 10 characters with Size 5 gives 4 characters
  // and a null, and returns 5 to show the cut.
  DWORD N = std::min<DWORD>(DWORD(Path.size()), Size - 1);
  std::memcpy(Buffer, Path.data(), N);
  Buffer[N] = 0;
  if (N < Path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return Size;
  }
  return N;
}

BOOL SetDllDirectory(const char* Folder) {
  std::lock_guard Lock(Libraries().Lock);
  Libraries().DllDirectory = Folder ? Folder : "";
  // A lone slash survives, so the root folder can be set.
  while (Libraries().DllDirectory.size() > 1 && Libraries().DllDirectory.back() == '/')
    Libraries().DllDirectory.pop_back();
  return TRUE;
}

DWORD GetDllDirectory(DWORD Size, char* Buffer) {
  std::lock_guard Lock(Libraries().Lock);
  const std::string& D = Libraries().DllDirectory;
  // For a folder of 4 characters, Size 4 is too small and the answer is 5, terminator included;
  // Size 5 copies it and answers 4.
  if (!Buffer || Size <= D.size()) return DWORD(D.size() + 1);
  std::memcpy(Buffer, D.c_str(), D.size() + 1);
  return DWORD(D.size());
}

UINT SetErrorMode(UINT Mode) { return ErrorMode.exchange(Mode); }
