/*
 * Builds the parameter table by asking the plugin for each name and driving its value to both ends
 * of the host scale, then looks parameters up in it. The probes store into the live instance, so
 * each value is saved first and put back afterwards.
 */
#include "host/ParamTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

const std::string NamePrefix = "^b^a";

std::string Lower(std::string Text) {
  for (char& C : Text) C = char(std::tolower(static_cast<unsigned char>(C)));
  return Text;
}

std::string Trim(const std::string& Text) {
  size_t Begin = Text.find_first_not_of(" \t");
  if (Begin == std::string::npos) return "";
  size_t End = Text.find_last_not_of(" \t");
  return Text.substr(Begin, End - Begin + 1);
}

std::string ParamName(TZerfaPlugContract& Plugin, int Index) {
  // The plugin's longest name is far below this; the last byte stays a terminator.
  char Buffer[256] = {};
  Plugin.GetName(0, Index, 0, Buffer);
  Buffer[sizeof(Buffer) - 1] = 0;
  return Buffer;
}

// The value the host scale's end point maps to, read back as stored.
int ProbeHostScale(TZerfaPlugContract& Plugin, int Index, int HostValue) {
  // The store overwrites the current value; callers must save it before.
  Plugin.ProcessParam(Index, HostValue, ppStore | ppHostScale);
  return Plugin.ProcessParam(Index, 0, ppLoad);
}

}  // namespace

std::string StripNamePrefix(const std::string& Name) {
  return Name.compare(0, NamePrefix.size(), NamePrefix) == 0 ? Name.substr(NamePrefix.size()) : Name;
}

int StoredParamValue(TZerfaPlugContract& Plugin, int Index) {
  return Plugin.ProcessParam(Index, 0, ppLoad);
}

std::vector<TParamInfo> ReadParamTable(TZerfaPlugContract& Plugin) {
  std::vector<TParamInfo> Table;
  for (int I = 0; I < Plugin.Info->NumParams; I++) {
    // Min and Max stay 0 until the probes below fill them.
    TParamInfo Param{I, ParamName(Plugin, I), {}, 0, 0};
    Param.DisplayName = StripNamePrefix(Param.Name);
    // Must come before the probes, which would otherwise leave the parameter at its maximum.
    int Saved = StoredParamValue(Plugin, I);
    Param.Min = ProbeHostScale(Plugin, I, 0);
    Param.Max = ProbeHostScale(Plugin, I, HostScaleMax);
    Plugin.ProcessParam(I, Saved, ppStore);
    Table.push_back(std::move(Param));
  }
  return Table;
}

std::string ParamValueText(TZerfaPlugContract& Plugin, TSubstituteHost& Host, int Index, int Value) {
  // The host collects hints in a list, so only a longer list proves that this call showed one;
  // otherwise the last entry would belong to an earlier call.
  size_t Before = Host.Hints().size();
  Plugin.ProcessParam(Index, Value, ppShowText);
  return Host.Hints().size() > Before ? Host.Hints().back().Text : "";
}

// The result points into Table and is valid only while Table is unchanged; null means not found.
const TParamInfo* FindParam(const std::vector<TParamInfo>& Table, const std::string& NameOrIndex) {
  std::string Key = Trim(NameOrIndex);
  int Index = -1;
  auto [End, Error] = std::from_chars(Key.data(), Key.data() + Key.size(), Index);
  // A key that is a number throughout counts as an index only: "6" is entry 6, and "-1" or one
  // past the end gives null without a search by name.
  if (Error == std::errc() && End == Key.data() + Key.size())
    return Index >= 0 && Index < int(Table.size()) ? &Table[size_t(Index)] : nullptr;
  // Both sides are compared in lower case without the prefix, so the raw name matches too.
  Key = Lower(StripNamePrefix(Key));
  auto Found = std::find_if(Table.begin(), Table.end(),
                            [&](const TParamInfo& P) { return Lower(P.DisplayName) == Key; });
  return Found == Table.end() ? nullptr : &*Found;
}
