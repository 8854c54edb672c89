/*
 * Ties the plugin library, the host and one instance together for a command's run. Plugin state
 * travels through short-lived stream objects, while the parameter table and the channel sample
 * stay in the session.
 */
#include "host/HostSession.h"

#include "host/FileBytes.h"
#include "host/HostError.h"
#include "host/HostFileStream.h"
#include "host/HostMemoryStream.h"
#include "host/StateLayout.h"

// Members are built in the order the class declares them: library and host exist before the
// instance that needs them, and the instance is destroyed before either.
THostSession::THostSession(const std::string& PluginPath)
    : FLibrary(PluginPath), FInstance(std::make_unique<TPluginInstance>(FLibrary, FHost, 1)) {}

const std::vector<TParamInfo>& THostSession::Params() {
  if (FParams.empty()) FParams = ReadParamTable(Plugin());
  return FParams;
}

void THostSession::ApplySettings(const std::vector<TParamSetting>& Settings) {
  if (!Settings.empty()) ApplyParamSettings(Plugin(), Params(), Settings);
}

void THostSession::LoadState(const std::string& Path) {
  std::vector<uint8_t> Bytes = ReadFileBytes(Path);
  // A file that fails the layout check never reaches the plugin.
  if (std::string Fault = CheckStateBytes(Bytes); !Fault.empty()) throw EHostError(Path + ": " + Fault);
  THostFileStream Stream(Path, fmRead);
  Plugin().SaveRestoreState(&Stream, false);
}

std::vector<uint8_t> THostSession::SaveState() {
  THostMemoryStream Stream;
  Plugin().SaveRestoreState(&Stream, true);
  return Stream.Data();
}

void THostSession::SetChannelSample(std::vector<float> Table) {
  FChannelSample = std::move(Table);
  // The plugin gets a bare address, so the table must already rest in the member.
  Plugin().Dispatch(pmChannelSample, 0, reinterpret_cast<int64_t>(FChannelSample.data()));
}
