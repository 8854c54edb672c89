/*
 * Splits parameter texts into name and number, then checks and stores them in the plugin. Parsing
 * looks at the syntax alone; names and ranges are checked on applying, against the table probed
 * from the plugin.
 */
#include "host/ParamSettings.h"

#include <charconv>

#include "host/HostError.h"

TParamSetting ParseParamSetting(const std::string& Text, bool HostScale) {
  // The last "=" splits the text, so a name may itself hold one: "a=b=3" sets "a=b" to 3.
  size_t Equals = Text.rfind('=');
  if (Equals == std::string::npos || Equals == 0)
    throw EUsageError("parameter setting \"" + Text + "\" is not NAME=VALUE");
  std::string ValueText = Text.substr(Equals + 1);
  const char* Begin = ValueText.data();
  const char* End = Begin + ValueText.size();
  // from_chars takes a minus sign but no plus, so a leading plus is skipped here.
  if (Begin != End && *Begin == '+') Begin++;
  int Value = 0;
  auto [Stop, Error] = std::from_chars(Begin, End, Value);
  // Refuses an empty value, one too large for int, and trailing characters as in "12x".
  if (Begin == End || Error != std::errc() || Stop != End)
    throw EUsageError("parameter setting \"" + Text + "\": \"" + ValueText + "\" is not a whole number");
  return {Text.substr(0, Equals), Value, HostScale};
}

void ApplyParamSettings(TZerfaPlugContract& Plugin, const std::vector<TParamInfo>& Table,
                        const std::vector<TParamSetting>& Settings) {
  // A setting that throws leaves the ones before it applied.
  for (const TParamSetting& Setting : Settings) {
    const TParamInfo* Param = FindParam(Table, Setting.Name);
    if (!Param) throw EHostError("unknown parameter \"" + Setting.Name + "\" (see trivane info)");
    int Min = Setting.HostScale ? 0 : Param->Min;
    int Max = Setting.HostScale ? HostScaleMax : Param->Max;
    if (Setting.Value < Min || Setting.Value > Max)
      throw EHostError("value " + std::to_string(Setting.Value) + " of \"" + Param->DisplayName +
                       "\" is outside " + std::to_string(Min) + ".." + std::to_string(Max) +
                       (Setting.HostScale ? " (host scale)" : ""));
    int Flags = ppStore | ppUpdateEditor | (Setting.HostScale ? ppHostScale : 0);
    Plugin.ProcessParam(Param->Index, Setting.Value, Flags);
  }
}
