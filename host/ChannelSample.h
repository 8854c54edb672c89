// The channel's own sample for shape 6: one cycle of an audio file, mixed to mono and resampled
// to a wave table of ZerfaWaveTableLength samples with peak 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Frames Start .. Start + Length - 1 of the file hold the cycle; Length 0 takes the whole file
// from Start. Throws EHostError naming the file for an unreadable, empty or silent input.
std::vector<float> LoadChannelSample(const std::string& Path, int64_t Start = 0, int64_t Length = 0);
// Resamples one cycle of mono samples to a wave table (periodic: the end wraps to the start).
std::vector<float> CycleToWaveTable(const std::vector<float>& Cycle);
