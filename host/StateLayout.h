// The saved-state layouts the plugin writes and reads, checked by the host before it hands a
// file to the plugin (which would load a damaged stream without a word).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int StateVersion = 12;
constexpr size_t StateSize = 92;         // version, 21 values, 4 switch bytes
constexpr size_t StateSwitchOffset = 88; // invert 1, 2, 3, then the AM switch
constexpr int StateSwitchCount = 4;

// The version word, or -1 for the oldest layout (11 values without a version).
int StateFileVersion(const std::vector<uint8_t>& Bytes);
// "" when Bytes hold a whole state of a known layout, else what is wrong.
std::string CheckStateBytes(const std::vector<uint8_t>& Bytes);
