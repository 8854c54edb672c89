// The bitmap's ties to the window system: bitmap sections with their device contexts and
// the shared logical palettes.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/DIB.h"

// Makes Image a bitmap section selected into a memory context of its own (pixels zeroed);
// raises EOutOfResources "DIB cannot be made" on failure.
void AllocateDIBSection(TDIBSharedImage& Image);
void FreeDIBSection(TDIBSharedImage& Image);
// A palette for a 256-entry colour table, shared with every image of the same table.
HPALETTE AcquireSharedPalette(const uint32_t* ColorTable);
void ReleaseSharedPalette(HPALETTE Palette);
// The header with its masks or colour table, as BITMAPINFO, for the platform's functions.
std::vector<uint8_t> BitmapInfoOf(const TDIBSharedImage& Image);
