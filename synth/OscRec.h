// TOscRec: one oscillator's settings as ProcessParam derives them and the render reads them.
#pragma once

#include <atomic>
#include <cstdint>

struct TOscRec {
  std::atomic<int32_t> Cents{0};        // coarse x 100 + fine
  std::atomic<float> Level{0};          // signed mix level, negative when inverted
  std::atomic<float> LeftGain{0};       // from the host's panning helper (pan, Level)
  std::atomic<float> RightGain{0};
  std::atomic<int32_t> PhaseOffset{0};  // start phase of the right channel, 2^32 a cycle
  std::atomic<int32_t> Detune{0};       // cents added to the right channel's pitch
  std::atomic<const float*> Wave{nullptr};  // 16384 samples of one cycle
  std::atomic<uint8_t> IsNoise{0};
  std::atomic<uint8_t> Smooth{0};       // may be rendered by the smoothed loop
};
