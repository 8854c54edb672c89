// Locating and loading the shared libraries of the host installation (the signal-processing
// and font-cache libraries), and the renderer factory of the signal-processing library.
// Process-wide state, written once at start on the user-interface thread.
#pragma once

#include "graphics/Renderer.h"
#include "platform/system/WinTypes.h"
#include "platform/vcl/Types.h"

// The three folders a library is searched in; each ends in the path delimiter or is empty.
struct TSharedPaths {
  String SharedDLLFolder;  // "Shared DLLs", else the engine folder
  String EngineFolder;     // folder of "Orbyl Studio engine" + "OrbylEngine_x64.dll"
  String HostFolder;       // folder of the host process's executable
};

inline constexpr const char* SSharedPathsKey = "Software\\Quorvin\\Shared\\Paths";
inline constexpr const char* SSignalProcessingLibrary = "dsp_ippv2.dll";

// Computed from the settings store on first use (current user first, then local machine).
const TSharedPaths& SharedPaths();
// Subsystem end: the next use computes them again.
void ClearSharedPaths();

// The file name looked for: ".dll" added when Name has no extension; with X64 the folder is
// dropped and the extension becomes "_x64.dll" unless the name already has it.
String SharedLibraryFileName(const String& Name, bool X64);
// The first existing path in the shared DLL, engine and host folders, else the bare name.
String FindSharedLibrary(const String& Name, bool X64);
// Loads the library found by FindSharedLibrary with the search folder set to its folder and
// critical-error boxes suppressed; nullptr when it cannot be loaded.
HMODULE LoadSharedLibrary(const String& Name, bool X64);

// The signal-processing library, loaded with X64 on first use (nullptr when missing).
HMODULE SignalProcessingModule();
// Resolves "AggCreateInstance" in it (the bitmap subsystem's start); later calls keep the
// first answer. Null when the module or the entry is missing.
TRendererFactory ResolveRendererFactory();
// The resolved factory (resolving on first use). The module stays loaded for the process,
// since renderers it made may outlive the bitmap subsystem.
TRendererFactory RendererFactory();
