// Builds saved-state streams of the various layouts.
#pragma once

#include <vector>

#include "tests/plugin/TestStream.h"

// First is the version or, in the unversioned layout, the first parameter. Tail follows byte by
// byte, so a stream can end inside a word.
inline std::vector<uint8_t> StateStream(int32_t First, const std::vector<int32_t>& Words,
                                        const std::vector<uint8_t>& Tail) {
  std::vector<uint8_t> Bytes;
  AppendWord(Bytes, First);
  for (int32_t W : Words) AppendWord(Bytes, W);
  Bytes.insert(Bytes.end(), Tail.begin(), Tail.end());
  return Bytes;
}
