/*
 * Checks the string list as a plain list, as a sorted one, as name and value pairs and as comma
 * text, then its change events and its ownership of attached objects. Each test builds its own
 * list, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "platform/vcl/Classes.h"

namespace {

TEST(StringList, AddInsertDeleteAndIndex) {
  TStringList L;
  L.Add("one");
  L.Add("three");
  L.Insert(1, "two");
  EXPECT_EQ(L.Count(), 3);
  EXPECT_EQ(L[1], "two");
  EXPECT_EQ(L.IndexOf("THREE"), 2);
  L.Delete(0);
  EXPECT_EQ(L.Text(), "two\nthree\n");
  EXPECT_THROW(L.Get(5), EStringListError);
  EXPECT_THROW(L.Delete(-1), EStringListError);
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
  TStringList L;
  L.SetSorted(true);
  for (const char* S : {"pear", "apple", "fig", "apple"}) L.Add(S);
  // The second "apple" vanishes without an error, since Duplicates has not yet been set to
  // dupError.
  EXPECT_EQ(L.Text(), "apple\nfig\npear\n");
  L.Duplicates = dupError;
  EXPECT_THROW(L.Add("fig"), EStringListError);
  EXPECT_THROW(L.Insert(0, "x"), EStringListError);
  int I = -1;
  EXPECT_FALSE(L.Find("grape", I));
  // A failed search still reports where the text belongs: after apple and fig, so 2.
  EXPECT_EQ(I, 2);
}

TEST(StringList, TextSplitsEveryLineEnding) {
  TStringList L;
  L.SetText("a\r\nb\rc\nd");
  // The pair \r\n counts as one break; as two it would give a fifth, empty line.
  ASSERT_EQ(L.Count(), 4);
  EXPECT_EQ(L[2], "c");
  EXPECT_EQ(L[3], "d");
}

TEST(StringList, NamesValuesAndCommaText) {
  TStringList L;
  L.SetValue("Width", "10");
  L.SetValue("Name", "a b");
  EXPECT_EQ(L.Values("width"), "10");
  EXPECT_EQ(L.Names(1), "Name");
  // An empty value removes the whole line, so only Name is left.
  L.SetValue("Width", "");
  EXPECT_EQ(L.Count(), 1);
  TStringList C;
  C.SetCommaText("x, \"y z\",\"q\"\"t\"");
  ASSERT_EQ(C.Count(), 3);
  EXPECT_EQ(C[1], "y z");
  EXPECT_EQ(C[2], "q\"t");
  EXPECT_EQ(C.CommaText(), "x,\"y z\",\"q\"\"t\"");
}

struct TCounter {
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};

TEST(StringList, ChangeEventsAreHeldDuringUpdates) {
  TStringList L;
  TCounter C;
  L.OnChange = TNotifyEvent(&C, &TCounter::Changed);
  L.Add("a");
  EXPECT_EQ(C.Changes, 1);
  L.BeginUpdate();
  L.Add("b");
  L.Add("c");
  EXPECT_EQ(C.Changes, 1);
  L.EndUpdate();
  // The two held additions arrive as one event, taking the count from 1 to 2.
  EXPECT_EQ(C.Changes, 2);
}

TEST(StringList, OwnedObjectsAreFreed) {
  struct TFlag : TObject {
    explicit TFlag(bool* F) : FF(F) {}
    ~TFlag() override { *FF = true; }
    bool* FF;
  };
  bool Freed = false;
  {
    TStringList L;
    L.OwnsObjects = true;
    L.AddObject("x", new TFlag(&Freed));
  }
  EXPECT_TRUE(Freed);
}

} // namespace
