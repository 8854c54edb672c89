// The host's six built-in single-cycle wave tables that the plugin's shapes 0..5 play.
#pragma once

#include <array>
#include <vector>

#include "plugin/ZerfaContract.h"

enum TWaveShape { wsSine, wsTriangle, wsSquare, wsSaw, wsRoundedSaw, wsNoise };

class TWaveTables {
 public:
  TWaveTables();
  // One cycle of ZerfaWaveTableLength samples, peak 1 (noise stays within -1..1).
  const float* Table(int Shape) const { return FTables[Shape].data(); }

 private:
  std::array<std::vector<float>, ZerfaWaveTableCount> FTables;
};
