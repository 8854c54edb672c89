// The installed font faces, as fontconfig lists them, in the form of the fonts key of the
// settings store: "Face Name (TrueType)" or "Face Name (OpenType)" = file path.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Read once per process; sorted by name, one entry per name.
const std::vector<std::pair<std::string, std::string>>& InstalledFontFaces();
