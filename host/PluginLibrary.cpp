/*
 * Opens the plugin library, finds its creation function and wraps each created instance so that it
 * is destroyed through the contract. A TPluginLibrary that was constructed has a usable entry, as
 * every failure throws.
 */
#include "host/PluginLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "host/HostError.h"
#include "host/HostPathService.h"

TPluginLibrary::TPluginLibrary(const std::string& Path) : FPath(Path) {
  struct stat Info;
  // Checked ahead of dlopen so that a missing file gets its own message.
  if (stat(Path.c_str(), &Info) != 0) throw EHostError("plugin library not found: " + Path);
  // The library stays loaded until the process ends: its process-wide services may still run.
  void* Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) throw EHostError("cannot load plugin library " + Path + ": " + dlerror());
  FEntry = reinterpret_cast<TCreatePlugInstance>(dlsym(Handle, ZerfaCreatePlugInstanceName));
  if (!FEntry)
    throw EHostError("plugin library " + Path + " does not export " + ZerfaCreatePlugInstanceName);
}

std::string DefaultPluginPath() { return ExecutableFolder() + ZerfaPluginFileName; }

TPluginInstance::TPluginInstance(const TPluginLibrary& Library, TZerfaHost& Host, int64_t Tag)
    : FPlugin(Library.Entry()(&Host, Tag)) {
  if (!FPlugin) throw EHostError(Library.Path() + ": " + ZerfaCreatePlugInstanceName + " returned no instance");
  if (!FPlugin->Info) {
    // The destructor does not run when a constructor throws, so the instance must be destroyed
    // here.
    FPlugin->DestroyInstance();
    throw EHostError(Library.Path() + ": the instance has no information record");
  }
}

TPluginInstance::~TPluginInstance() { FPlugin->DestroyInstance(); }
