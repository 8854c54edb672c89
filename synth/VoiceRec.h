// TVoiceRec: one sounding note. Its address is the voice handle the host holds.
// Touched only by the voice operations (the host's audio thread).
#pragma once

#include <cstdint>

enum TChannel : int32_t { chLeft = 0, chRight = 1 };

struct TVoiceRec {
  int64_t HostVoiceTag = 0;    // kept for the host, never read
  const void* HostParams = nullptr;  // the host's record; the pitch is the single at offset 28
  uint32_t Phase[3][2] = {};   // per oscillator, left and right; 2^32 a table cycle
  uint8_t Stereo = 0;          // 1 once both channels render; never back to 0
};
