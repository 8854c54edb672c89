// Parameter settings given on the command line: NAME=VALUE, NAME an index or a display name,
// VALUE in the parameter's own range or on the host scale 0..65536.
#pragma once

#include <string>
#include <vector>

#include "host/ParamTable.h"

struct TParamSetting {
  std::string Name;
  int Value;
  bool HostScale;
};

// Throws EUsageError when the text has no "=" or no whole number after it.
TParamSetting ParseParamSetting(const std::string& Text, bool HostScale);
// Applies each setting in turn; throws EHostError for an unknown name or a value out of range.
void ApplyParamSettings(TZerfaPlugContract& Plugin, const std::vector<TParamInfo>& Table,
                        const std::vector<TParamSetting>& Settings);
