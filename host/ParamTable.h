// What the host learns of the plugin's parameters through the contract alone: names from
// GetName, ranges by probing ProcessParam with the host scale, value texts from the hints.
#pragma once

#include <string>
#include <vector>

#include "host/SubstituteHost.h"
#include "plugin/ZerfaContract.h"

// ProcessParam flag bits.
enum : int32_t {
  ppStore = 1,
  ppLoad = 2,
  ppShowText = 4,
  ppUpdateEditor = 0x10,
  ppHostScale = 0x20,
};

constexpr int32_t HostScaleMax = 65536;

struct TParamInfo {
  int Index;
  std::string Name;         // as GetName reports it, with its "^b^a" prefix
  std::string DisplayName;  // without the prefix
  int Min;
  int Max;
};

std::vector<TParamInfo> ReadParamTable(TZerfaPlugContract& Plugin);
// The stored value in the parameter's own range.
int StoredParamValue(TZerfaPlugContract& Plugin, int Index);
// The hint the plugin shows for Value, or "" when it shows none (shapes).
std::string ParamValueText(TZerfaPlugContract& Plugin, TSubstituteHost& Host, int Index, int Value);
// A parameter by index ("6") or by display name, case-insensitive ("osc 2 mix level").
const TParamInfo* FindParam(const std::vector<TParamInfo>& Table, const std::string& NameOrIndex);
std::string StripNamePrefix(const std::string& Name);
