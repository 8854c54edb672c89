// The host object handed to the plugin: wave tables, the panning helper, answers to the
// plugin's messages, and a log of everything the plugin told the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostPathService.h"
#include "host/WaveTables.h"
#include "plugin/ZerfaContract.h"

struct THostMessage {
  int64_t HostTag;
  int32_t Message;
  int64_t Index;
  int64_t Value;
  std::string Text;  // the progress text of message 22, copied
};

struct THostHint {
  int64_t HostTag;
  std::string Text;
};

struct THostParamNotice {
  int64_t HostTag;
  int32_t Index;
  int32_t Value;
};

class TSubstituteHost final : public TZerfaHost {
 public:
  TSubstituteHost();
  ~TSubstituteHost() = default;
  TSubstituteHost(const TSubstituteHost&) = delete;
  TSubstituteHost& operator=(const TSubstituteHost&) = delete;

  int64_t Message(int64_t HostTag, int32_t Message, int64_t Index, int64_t Value) override;
  void ParamChanged(int64_t HostTag, int32_t Index, int32_t Value) override;
  void ShowHint(int64_t HostTag, const char* Utf8) override;
  void PanVolume(float* Left, float* Right, float Pan, float Volume) override;

  // Answer of message 46; 0 while the host has no window system.
  void SetMainWindow(TZerfaHandle Handle) { FMainWindow = Handle; }
  const THostPathService& PathService() const { return FPathService; }
  const char* HostText() const { return FHostText.c_str(); }
  const std::vector<TZerfaMenuEntry>& MenuEntries() const { return FMenuEntries; }

  const std::vector<THostMessage>& Messages() const { return FMessages; }
  const std::vector<THostHint>& Hints() const { return FHints; }
  const std::vector<THostParamNotice>& ParamNotices() const { return FParamNotices; }
  void ClearLog();

 private:
  TWaveTables FTables;
  THostPathService FPathService;
  std::string FHostText;
  std::vector<TZerfaMenuEntry> FMenuEntries;
  TZerfaHandle FMainWindow = 0;
  std::vector<THostMessage> FMessages;
  std::vector<THostHint> FHints;
  std::vector<THostParamNotice> FParamNotices;
};
