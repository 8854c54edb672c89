/*
 * Exercises the pointer list and the buffer list, with most weight on what Delete and Insert do to
 * the slot order. The pointer list is checked through its visible items. The buffer list is also
 * checked through its raw slots, because a removed buffer moves behind the count and has to come
 * back from there on the next Add or Insert.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "util/Lists.h"

namespace {

// Only the addresses matter: the cells give eight distinct pointers to compare.
int Cells[8];
void* P(int I) { return &Cells[I]; }

std::vector<void*> ItemsOf(const TCustomQuickList& L) {
  std::vector<void*> V;
  for (int32_t I = 0; I < L.Count(); ++I) V.push_back(L.Items(I));
  return V;
}

TEST(QuickList, DeleteMovesLastIntoHoleUnlessOrderIsKept) {
  struct Case { bool KeepOrder; int Index; std::vector<void*> After; };
  const Case Cases[] = {
      {false, 1, {P(0), P(3), P(2)}},
      {true, 1, {P(0), P(2), P(3)}},
      {false, 3, {P(0), P(1), P(2)}},
      {true, 0, {P(1), P(2), P(3)}},
      {false, 0, {P(3), P(1), P(2)}},
      {false, 4, {P(0), P(1), P(2), P(3)}},  // out of range: ignored
      {true, -1, {P(0), P(1), P(2), P(3)}},
  };
  // Each case starts from a fresh list of P(0) to P(3). Deleting index 1 pulls P(3) into the hole,
  // or moves P(2) and P(3) down when the order is kept.
  for (const Case& C : Cases) {
    TQuickList L(C.KeepOrder);
    for (int I = 0; I < 4; ++I) L.Add(P(I));
    L.Delete(C.Index);
    EXPECT_EQ(ItemsOf(L), C.After) << "keep order " << C.KeepOrder << ", index " << C.Index;
  }
}

TEST(QuickList, GrowsBySixteenThenByAQuarter) {
  TQuickList L;
  EXPECT_EQ(L.Capacity(), 0);
  // Each pair is the item count that first needs a capacity, and that capacity. Up to 64 the step
  // is 16, so 64 still goes to 80; then 80 + 20 = 100 and 100 + 25 = 125.
  const std::pair<int, int> Steps[] = {{1, 16}, {17, 32}, {49, 64}, {65, 80}, {81, 100}, {101, 125}};
  int Added = 0;
  for (auto [Count, Capacity] : Steps) {
    while (Added < Count) L.Add(P(Added++ % 8));
    EXPECT_EQ(L.Capacity(), Capacity) << "after " << Count << " items";
  }
  EXPECT_EQ(L.Count(), 101);
}

TEST(QuickList, IndexOfRemoveAndCount) {
  TQuickList L;
  L.Add(P(0));
  L.Add(P(1));
  L.Add(P(1));
  EXPECT_EQ(L.IndexOf(P(1)), 1);
  EXPECT_EQ(L.IndexOf(P(5)), -1);
  // The list holds P(1) twice; the first one, at index 1, goes and the other stays.
  EXPECT_EQ(L.Remove(P(1)), 1);
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Remove(P(5)), -1);
  EXPECT_EQ(L.Items(7), nullptr);
  // The added slots are not cleared, so only count and capacity are compared here, not the items.
  L.SetCount(20);  // beyond the capacity of 16: raised to exactly the count
  EXPECT_EQ(L.Capacity(), 20);
  EXPECT_EQ(L.Count(), 20);
  L.SetCapacity(4);
  EXPECT_EQ(L.Count(), 4);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Capacity(), 0);
}

// N must not exceed the capacity, since the raw array has no range check.
std::vector<void*> BuffersOf(TBufList& L, int N) {
  // Slots beyond the count are read through the raw array: they hold the spare buffers.
  return std::vector<void*>(L.List(), L.List() + N);
}

TEST(BufList, DeleteKeepsTheRemovedBufferForReuse) {
  for (bool KeepOrder : {false, true}) {
    TBufList L(16, KeepOrder);
    void* B[4];
    for (auto& Buf : B) Buf = L.Add();
    // The text marks the buffer, showing later that reuse hands it back without clearing.
    std::strcpy(static_cast<char*>(B[1]), "kept");
    L.Delete(1);
    ASSERT_EQ(L.Count(), 3);
    std::vector<void*> Expected = KeepOrder ? std::vector<void*>{B[0], B[2], B[3], B[1]}
                                            : std::vector<void*>{B[0], B[3], B[2], B[1]};
    EXPECT_EQ(BuffersOf(L, 4), Expected) << "keep order " << KeepOrder;
    void* Again = L.Add();
    EXPECT_EQ(Again, B[1]);
    EXPECT_STREQ(static_cast<char*>(Again), "kept");
  }
}

TEST(BufList, InsertPutsTheSpareBufferAtTheIndex) {
  TBufList L(8);
  void* B[4];
  for (auto& Buf : B) Buf = L.Add();
  L.Delete(3);  // B[3] becomes the spare at slot 3
  // The spare is taken out of slot 3 before B[1] and B[2] move up over it.
  void* Inserted = L.Insert(1);
  EXPECT_EQ(Inserted, B[3]);
  EXPECT_EQ(BuffersOf(L, 4), (std::vector<void*>{B[0], B[3], B[1], B[2]}));
  // Past the end (and before the start) the index is clamped.
  void* AtEnd = L.Insert(99);
  EXPECT_EQ(L.Items(4), AtEnd);
  void* AtStart = L.Insert(-5);
  EXPECT_EQ(L.Items(0), AtStart);
  EXPECT_EQ(L.Count(), 6);
}

TEST(BufList, InsertIntoAFullListGrowsAndAllocates) {
  TBufList L(4);
  for (int I = 0; I < 16; ++I) L.Add();
  ASSERT_EQ(L.Capacity(), 16);
  // All 16 slots are in use, so there is no spare: the list grows, and the empty slot moved to
  // index 0 gets a new buffer.
  void* Inserted = L.Insert(0);
  EXPECT_NE(Inserted, nullptr);
  EXPECT_EQ(L.Capacity(), 32);
  EXPECT_EQ(L.Items(0), Inserted);
  EXPECT_EQ(L.Count(), 17);
}

TEST(BufList, SetCountGivesEverySlotABufferAndCapacityFreesTheRest) {
  TBufList L(32);
  L.SetCount(5);
  EXPECT_EQ(L.Capacity(), 5);
  for (int32_t I = 0; I < 5; ++I) EXPECT_NE(L.Items(I), nullptr);
  void* Third = L.Items(2);
  L.SetCount(2);
  EXPECT_EQ(L.List()[2], Third);  // kept beyond the count
  // Lowering the capacity frees slots 2 to 4; raising it again must not bring the old pointers
  // back.
  L.SetCapacity(2);
  L.SetCapacity(4);
  EXPECT_EQ(L.List()[2], nullptr);  // freed, new slots start empty
  EXPECT_EQ(L.List()[3], nullptr);
  L.Clear();
  EXPECT_EQ(L.Capacity(), 0);
  EXPECT_EQ(L.List(), nullptr);
}

} // namespace
