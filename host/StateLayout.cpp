#include "host/StateLayout.h"

#include <cstring>

namespace {

// Bytes a layout needs, by its leading word.
size_t NeededSize(int32_t First) {
  if (First >= 12) return StateSize;
  if (First >= 10) return 4 + 20 * 4 + 4;
  return 11 * 4;  // oldest: the first word is already oscillator 1's shape
}

int32_t FirstWord(const std::vector<uint8_t>& Bytes) {
  int32_t Word = 0;
  std::memcpy(&Word, Bytes.data(), sizeof(Word));
  return Word;
}

}  // namespace

int StateFileVersion(const std::vector<uint8_t>& Bytes) {
  if (Bytes.size() < 4) return -1;
  int32_t First = FirstWord(Bytes);
  return First >= 10 ? First : -1;
}

std::string CheckStateBytes(const std::vector<uint8_t>& Bytes) {
  if (Bytes.size() < 4) return "not a Trivane state (" + std::to_string(Bytes.size()) + " bytes)";
  int32_t First = FirstWord(Bytes);
  size_t Needed = NeededSize(First);
  std::string Layout = First >= 10 ? "version " + std::to_string(First) : "the unversioned layout";
  if (Bytes.size() < Needed)
    return "truncated state: " + Layout + " needs " + std::to_string(Needed) + " bytes, the file has " +
           std::to_string(Bytes.size());
  // Later versions may append to the layout; known ones have an exact size.
  if (First <= StateVersion && Bytes.size() != Needed)
    return "not a Trivane state: " + Layout + " has " + std::to_string(Needed) + " bytes, the file has " +
           std::to_string(Bytes.size());
  return "";
}
