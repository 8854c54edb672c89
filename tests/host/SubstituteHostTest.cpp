/*
 * Calls the substitute host the way a plugin does and compares the answers with what the host
 * object itself reports. Message takes a tag, a message number, an index and a value, and returns
 * a 64-bit number that for some messages is really a pointer. Calls also go into separate logs for
 * messages, hints and parameter notices, which are checked and cleared.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/HostPathService.h"
#include "host/SubstituteHost.h"

// The plugin sees the host only through the contract class, so every call here goes through it.
class SubstituteHost : public testing::Test {
 protected:
  TSubstituteHost Host;
  TZerfaHost& Contract = Host;
};

TEST_F(SubstituteHost, FieldsHoldSixTablesAndNoWindow) {
  EXPECT_EQ(Contract.WindowHandle, 0);
  for (int K = 0; K < ZerfaWaveTableCount; K++) {
    ASSERT_NE(Contract.WaveTables[K], nullptr);
    // Compares each table with those before it, so no two may share an address.
    for (int J = 0; J < K; J++) EXPECT_NE(Contract.WaveTables[K], Contract.WaveTables[J]);
  }
}

TEST_F(SubstituteHost, AnswersTheMessagesThePluginSends) {
  EXPECT_EQ(Contract.Message(5, 46, 0, 0), 0);  // no window system
  Host.SetMainWindow(0x1234);
  EXPECT_EQ(Contract.Message(5, 46, 0, 0), 0x1234);

  // The answer is the address of the host's own service object, cast back here to the type it was
  // made from.
  auto* Paths = reinterpret_cast<const THostPathService*>(Contract.Message(5, 71, 0, 0));
  ASSERT_EQ(Paths, &Host.PathService());
  // With the slash at its end, a file name can be appended directly.
  EXPECT_EQ(Paths->ProgramFolder().back(), '/');

  auto* Text = reinterpret_cast<const char*>(Contract.Message(5, 29, 0, 0));
  ASSERT_EQ(Text, Host.HostText());
  EXPECT_GT(std::strlen(Text), 0u);

  EXPECT_EQ(Contract.Message(5, 13, 0, 0), 0);
  EXPECT_EQ(Contract.Message(5, 23, 0, 0x5D4E51), 0);
}

TEST_F(SubstituteHost, KnobMenuEntriesEndWithZero) {
  int Count = 0;
  bool SawChecked = false, SawDisabled = false;
  // The value is the entry's number; any number past the last entry, or below 0, is answered with
  // 0.
  while (auto* Entry = reinterpret_cast<const TZerfaMenuEntry*>(Contract.Message(5, 18, 3, Count))) {
    ASSERT_NE(Entry->Caption, nullptr);
    EXPECT_GT(std::strlen(Entry->Caption), 0u);
    SawChecked |= (Entry->Flags & 2) != 0;
    SawDisabled |= (Entry->Flags & 1) != 0;
    // Stops the loop if the closing zero never comes.
    ASSERT_LT(++Count, 100);
  }
  EXPECT_EQ(Count, int(Host.MenuEntries().size()));
  EXPECT_GE(Count, 2);
  EXPECT_TRUE(SawChecked);
  EXPECT_TRUE(SawDisabled);
  EXPECT_EQ(Contract.Message(5, 18, 3, -1), 0);
}

TEST_F(SubstituteHost, LogsMessagesHintsAndParameterNotices) {
  std::string Progress = "^.kLoading";
  Contract.Message(9, 22, 0, reinterpret_cast<int64_t>(Progress.c_str()));
  // Overwrites the text after the call, so a log that kept only the pointer would not show the old
  // words.
  Progress = "changed";
  Contract.Message(9, 59, 1, 2);
  Contract.ShowHint(9, "50% left");
  Contract.ParamChanged(9, 6, 64);
  ASSERT_EQ(Host.Messages().size(), 2u);
  EXPECT_EQ(Host.Messages()[0].Message, 22);
  EXPECT_EQ(Host.Messages()[0].Text, "^.kLoading");  // copied when it arrived
  EXPECT_EQ(Host.Messages()[1].HostTag, 9);
  EXPECT_EQ(Host.Messages()[1].Index, 1);
  EXPECT_EQ(Host.Messages()[1].Value, 2);
  ASSERT_EQ(Host.Hints().size(), 1u);
  EXPECT_EQ(Host.Hints()[0].Text, "50% left");
  ASSERT_EQ(Host.ParamNotices().size(), 1u);
  EXPECT_EQ(Host.ParamNotices()[0].Index, 6);
  EXPECT_EQ(Host.ParamNotices()[0].Value, 64);
  Host.ClearLog();
  EXPECT_TRUE(Host.Messages().empty() && Host.Hints().empty() && Host.ParamNotices().empty());
}

TEST_F(SubstituteHost, PanningHelperFillsBothGains) {
  // Start at -1 so that a gain left unwritten fails. Panned fully to one side, the other side gets
  // nothing and the whole 0.5 goes right.
  float L = -1, R = -1;
  Contract.PanVolume(&L, &R, 1.0f, 0.5f);
  EXPECT_NEAR(L, 0.0f, 1e-7);
  EXPECT_NEAR(R, 0.5f, 1e-7);
}
