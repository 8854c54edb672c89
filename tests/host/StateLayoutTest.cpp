/*
 * Checks that a saved state's first word and size are matched against the known layouts, using
 * zero-filled buffers made for each case, and that a misfit is described in words.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/StateLayout.h"

namespace {

std::vector<uint8_t> State(int32_t First, size_t Size) {
  std::vector<uint8_t> Bytes(Size, 0);
  if (Size >= 4) std::memcpy(Bytes.data(), &First, 4);
  return Bytes;
}

}  // namespace

TEST(StateLayout, KnownLayoutsPassAndDamagedOnesAreNamed) {
  struct TCase {
    int32_t First;
    size_t Size;
    const char* Fault;  // "" when the state is whole
  };
  // The unversioned layout has 44 bytes and its first word is not a version, so 3 and -2 both
  // pass. Version 13, above the highest named here, passes with 96 bytes.
  for (TCase C : {TCase{12, 92, ""}, TCase{11, 88, ""}, TCase{10, 88, ""}, TCase{3, 44, ""}, TCase{-2, 44, ""},
                  TCase{13, 96, ""}, TCase{12, 91, "truncated state: version 12 needs 92 bytes"},
                  TCase{12, 100, "version 12 has 92 bytes, the file has 100"},
                  TCase{11, 92, "version 11 has 88 bytes"}, TCase{4, 20, "the unversioned layout needs 44"},
                  TCase{0, 2, "not a Trivane state (2 bytes)"}}) {
    std::string Fault = CheckStateBytes(State(C.First, C.Size));
    if (!*C.Fault)
      EXPECT_EQ(Fault, "") << C.First << " " << C.Size;
    else
      EXPECT_NE(Fault.find(C.Fault), std::string::npos) << Fault;
  }
  EXPECT_EQ(StateFileVersion(State(12, 92)), 12);
  EXPECT_EQ(StateFileVersion(State(10, 88)), 10);
  EXPECT_EQ(StateFileVersion(State(9, 44)), -1);
}
