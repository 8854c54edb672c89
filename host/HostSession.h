// The host side of one run of trivane: the plugin library, the host object and one instance,
// with the operations the commands share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ParamSettings.h"
#include "host/ParamTable.h"
#include "host/PluginLibrary.h"
#include "host/SubstituteHost.h"

// Host messages the commands send.
enum : int32_t {
  pmQuality = 1,        // Value 2: the smoothed render
  pmSampleRate = 4,
  pmChannelSample = 10, // Value: a wave table pointer or 0
};

class THostSession {
 public:
  // Loads the plugin beside the program (or at PluginPath) and creates one instance.
  explicit THostSession(const std::string& PluginPath = DefaultPluginPath());

  TSubstituteHost& Host() { return FHost; }
  TZerfaPlugContract& Plugin() { return FInstance->Plugin(); }
  const TZerfaPlugInfo& Info() { return FInstance->Info(); }
  const std::vector<TParamInfo>& Params();

  void ApplySettings(const std::vector<TParamSetting>& Settings);
  // Checks the file's layout first; throws EHostError naming the file and what is wrong.
  void LoadState(const std::string& Path);
  std::vector<uint8_t> SaveState();
  // The table stays alive as long as the session.
  void SetChannelSample(std::vector<float> Table);

 private:
  TPluginLibrary FLibrary;
  TSubstituteHost FHost;
  std::vector<float> FChannelSample;
  std::unique_ptr<TPluginInstance> FInstance;
  std::vector<TParamInfo> FParams;
};
