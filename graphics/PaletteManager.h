// Logical palettes shared by colour table: one palette per distinct 256-entry table, counted
// by use. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/WinSystem.h"

class TPaletteItem {
public:
  uint32_t ColorTable[256] = {};  // 0x00RRGGBB entries
  HPALETTE Handle = nullptr;
  int32_t UseCount = 0;
};

class TPaletteManager {
public:
  ~TPaletteManager();
  // The palette of this table: the known one with its use count raised, or a new one.
  HPALETTE Acquire(const uint32_t* ColorTable);
  // Lowers the use count; the palette is deleted at zero. Unknown handles are ignored.
  void Release(HPALETTE Palette);
  int32_t Count() const { return int32_t(FItems.size()); }
  const TPaletteItem* Find(HPALETTE Palette) const;
  static TPaletteManager& Instance();

private:
  std::vector<std::unique_ptr<TPaletteItem>> FItems;
};
