/*
 * Answers the plugin's calls and keeps a record of them. Message logs each call before choosing an
 * answer, so a request it has no answer for still shows up in Messages(). The pointers it hands
 * back lead into this object's own members, so they are good only while the host lives. ClearLog
 * empties the three logs and leaves those answers untouched.
 */
#include "host/SubstituteHost.h"

#include "host/PanLaw.h"

namespace {

enum : int32_t {
  hmMenuEntry = 18,
  hmProgressText = 22,
  hmHostText = 29,
  hmMainWindow = 46,
  hmPathService = 71,
};

// Knob-menu entries the host offers for every parameter; flags bit 0 disabled, bit 1 checked.
const TZerfaMenuEntry KnobMenu[] = {
    {"Edit events", 0},
    {"Init song with this position", 0},
    {"Link to controller...", 0},
    {"Snap to whole values", 2},
    {"Paste value", 1},
};

}  // namespace

TSubstituteHost::TSubstituteHost()
    : FPathService(ExecutableFolder(), UserDataFolder()),
      FHostText("Trivane host"),
      FMenuEntries(std::begin(KnobMenu), std::end(KnobMenu)) {
  // FTables keeps owning the samples; the plugin reads them through these pointers.
  for (int K = 0; K < ZerfaWaveTableCount; K++) WaveTables[K] = FTables.Table(K);
}

int64_t TSubstituteHost::Message(int64_t HostTag, int32_t Message, int64_t Index, int64_t Value) {
  THostMessage Entry{HostTag, Message, Index, Value, {}};
  // Value is a text pointer for this message alone; the text is copied because the log may outlive
  // the caller's buffer.
  if (Message == hmProgressText && Value) Entry.Text = reinterpret_cast<const char*>(Value);
  FMessages.push_back(std::move(Entry));
  switch (Message) {
    case hmMenuEntry:
      // With five entries, Value 0 to 4 is answered with a pointer, -1 or 5 with 0.
      if (Value < 0 || Value >= int64_t(FMenuEntries.size())) return 0;
      return reinterpret_cast<int64_t>(&FMenuEntries[size_t(Value)]);
    case hmHostText:
      return reinterpret_cast<int64_t>(FHostText.c_str());
    case hmMainWindow:
      return FMainWindow;
    case hmPathService:
      return reinterpret_cast<int64_t>(&FPathService);
    default:
      return 0;
  }
}

void TSubstituteHost::ParamChanged(int64_t HostTag, int32_t Index, int32_t Value) {
  FParamNotices.push_back({HostTag, Index, Value});
}

void TSubstituteHost::ShowHint(int64_t HostTag, const char* Utf8) {
  FHints.push_back({HostTag, Utf8 ? Utf8 : ""});
}

void TSubstituteHost::PanVolume(float* Left, float* Right, float Pan, float Volume) {
  ConstantPowerPan(Pan, Volume, *Left, *Right);
}

void TSubstituteHost::ClearLog() {
  FMessages.clear();
  FHints.clear();
  FParamNotices.clear();
}
