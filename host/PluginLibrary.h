// Loading the plugin library and owning its instances; everything goes through the contract.
#pragma once

#include <string>

#include "plugin/ZerfaContract.h"

class TPluginLibrary {
 public:
  // Loads the library and finds its entry; throws EHostError naming the file when it is missing,
  // cannot be loaded or does not export the entry.
  explicit TPluginLibrary(const std::string& Path);
  const std::string& Path() const { return FPath; }
  TCreatePlugInstance Entry() const { return FEntry; }

 private:
  std::string FPath;
  TCreatePlugInstance FEntry = nullptr;
};

// The plugin file beside the trivane program.
std::string DefaultPluginPath();

// One live instance; destroyed through the contract with the object.
class TPluginInstance {
 public:
  // Throws EHostError when the entry returns no object or one without its information record.
  TPluginInstance(const TPluginLibrary& Library, TZerfaHost& Host, int64_t Tag);
  ~TPluginInstance();
  TPluginInstance(const TPluginInstance&) = delete;
  TPluginInstance& operator=(const TPluginInstance&) = delete;

  TZerfaPlugContract& Plugin() const { return *FPlugin; }
  const TZerfaPlugInfo& Info() const { return *FPlugin->Info; }

 private:
  TZerfaPlugContract* FPlugin;
};
