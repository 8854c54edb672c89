/*
 * Checks how the host reads a plugin's parameters, finds one by its key, shows a value as text and
 * applies settings written as key=value. Lookups and settings work on a table read from the
 * fixture's fake plugin, and the values stored in that plugin show what took effect.
 */
#include <gtest/gtest.h>

#include "host/HostError.h"
#include "host/ParamSettings.h"
#include "host/ParamTable.h"
#include "tests/host/FakePlugin.h"

class ParamTable : public testing::Test {
 protected:
  TSubstituteHost Host;
  // Each parameter is given as minimum, maximum and value. Host is declared first because members
  // are built in that order and the plugin takes its address.
  TFakePlugin Plugin{&Host, {{-64, 64, 5}, {0, 6, 2}, {0, 128, 64}}};
};

TEST_F(ParamTable, RangesComeFromTheHostScaleAndValuesAreRestored) {
  std::vector<TParamInfo> Table = ReadParamTable(Plugin);
  ASSERT_EQ(Table.size(), 3u);
  // Name keeps the marks at its front; DisplayName drops them.
  EXPECT_EQ(Table[0].Name, "^b^aFake 0");
  EXPECT_EQ(Table[0].DisplayName, "Fake 0");
  EXPECT_EQ(Table[0].Min, -64);
  EXPECT_EQ(Table[0].Max, 64);
  EXPECT_EQ(Table[1].Min, 0);
  EXPECT_EQ(Table[1].Max, 6);
  EXPECT_EQ(Plugin.Params()[0].Value, 5);
  EXPECT_EQ(Plugin.Params()[1].Value, 2);
  EXPECT_EQ(Plugin.Params()[2].Value, 64);
  EXPECT_TRUE(Host.Hints().empty());  // probing shows no texts
}

TEST_F(ParamTable, ValueTextIsTheHintForThatValue) {
  EXPECT_EQ(ParamValueText(Plugin, Host, 0, -7), "v=-7");
  EXPECT_EQ(Plugin.Params()[0].Value, 5);  // shown, not stored
}

TEST_F(ParamTable, FindsByIndexOrByNameInAnyCase) {
  std::vector<TParamInfo> Table = ReadParamTable(Plugin);
  struct TCase {
    const char* Key;
    int Index;
  };
  // A number is an index. A name matches with or without its marks and with spaces around it, but
  // its beginning alone is not enough.
  for (TCase C : {TCase{"1", 1}, TCase{"fake 2", 2}, TCase{"  FAKE 0 ", 0}, TCase{"^b^aFake 1", 1},
                  TCase{"3", -1}, TCase{"-1", -1}, TCase{"fake", -1}, TCase{"", -1}}) {
    const TParamInfo* Found = FindParam(Table, C.Key);
    EXPECT_EQ(Found ? Found->Index : -1, C.Index) << C.Key;
  }
}

TEST_F(ParamTable, SettingsApplyInTheirOwnRangeOrOnTheHostScale) {
  std::vector<TParamInfo> Table = ReadParamTable(Plugin);
  // 32768 is half of the host scale 0..65536, which in the range 0..128 is 64.
  ApplyParamSettings(Plugin, Table,
                     {ParseParamSetting("fake 0=-32", false), ParseParamSetting("2=32768", true),
                      ParseParamSetting("Fake 1=+6", false)});
  EXPECT_EQ(Plugin.Params()[0].Value, -32);
  EXPECT_EQ(Plugin.Params()[2].Value, 64);
  EXPECT_EQ(Plugin.Params()[1].Value, 6);
}

TEST_F(ParamTable, BadSettingsAreRefusedWithTheirReason) {
  std::vector<TParamInfo> Table = ReadParamTable(Plugin);
  struct TCase {
    const char* Text;
    bool HostScale;
    const char* Message;
  };
  for (TCase C : {TCase{"fake 0=65", false, "outside -64..64"}, TCase{"2=65537", true, "outside 0..65536"},
                  TCase{"nothing=1", false, "unknown parameter \"nothing\""}}) {
    try {
      ApplyParamSettings(Plugin, Table, {ParseParamSetting(C.Text, C.HostScale)});
      ADD_FAILURE() << C.Text;
    } catch (const EHostError& Error) {
      EXPECT_NE(std::string(Error.what()).find(C.Message), std::string::npos) << Error.what();
    }
  }
  // Malformed text already fails in parsing, before any table is involved.
  for (const char* Text : {"fake 0", "=3", "fake 0=", "fake 0=1.5", "fake 0=x"})
    EXPECT_THROW(ParseParamSetting(Text, false), EUsageError) << Text;
  EXPECT_EQ(Plugin.Params()[0].Value, 5);
}
