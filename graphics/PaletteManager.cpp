/*
 * Shares one GDI palette between all users of an equal colour table, found by linear search. Each
 * successful Acquire needs one Release, since the handle is deleted with its last use.
 */
#include "graphics/PaletteManager.h"

#include <algorithm>
#include <cstring>

TPaletteManager::~TPaletteManager() {
  // Palettes still in use are deleted here too, whatever their count.
  for (auto& Item : FItems) DeleteObject(Item->Handle);
}

TPaletteManager& TPaletteManager::Instance() {
  static TPaletteManager Manager;
  return Manager;
}

static HPALETTE MakePalette(const uint32_t* Table) {
  // LOGPALETTE already holds one entry, so 255 more make 256.
  std::vector<uint8_t> Buffer(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* Log = reinterpret_cast<LOGPALETTE*>(Buffer.data());
  Log->palVersion = 0x300;
  Log->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    PALETTEENTRY& E = Log->palPalEntry[i];
    E.peRed = uint8_t(Table[i] >> 16);
    E.peGreen = uint8_t(Table[i] >> 8);
    E.peBlue = uint8_t(Table[i]);
    E.peFlags = 0;
  }
  return CreatePalette(Log);
}

HPALETTE TPaletteManager::Acquire(const uint32_t* ColorTable) {
  // All 32 bits are compared, so tables that differ only in the top byte get separate palettes.
  for (auto& Item : FItems)
    if (std::memcmp(Item->ColorTable, ColorTable, sizeof Item->ColorTable) == 0) {
      ++Item->UseCount;
      return Item->Handle;
    }
  auto Item = std::make_unique<TPaletteItem>();
  std::memcpy(Item->ColorTable, ColorTable, sizeof Item->ColorTable);
  Item->Handle = MakePalette(ColorTable);
  // Nothing is stored yet, so a failure leaves the list as it was.
  if (!Item->Handle) return nullptr;
  Item->UseCount = 1;
  FItems.push_back(std::move(Item));
  return FItems.back()->Handle;
}

void TPaletteManager::Release(HPALETTE Palette) {
  auto It = std::find_if(FItems.begin(), FItems.end(), [&](auto& I) { return I->Handle == Palette; });
  if (It == FItems.end()) return;
  if (--(*It)->UseCount > 0) return;
  DeleteObject((*It)->Handle);
  FItems.erase(It);
}

const TPaletteItem* TPaletteManager::Find(HPALETTE Palette) const {
  for (auto& Item : FItems)
    if (Item->Handle == Palette) return Item.get();
  return nullptr;
}
