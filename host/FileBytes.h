// Whole-file reading for the small inputs of the host (MIDI files, saved states).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Throws EHostError "cannot read PATH: reason" when the file cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& Path);
