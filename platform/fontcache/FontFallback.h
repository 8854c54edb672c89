// Faces the machine lacks (a Windows face such as "segoeui.ttf") give way to the nearest
// installed one.
#pragma once

#include <string>

// Path itself when the file exists; otherwise an installed face of the same kind (sans,
// monospaced, serif; bold and italic by the usual file-name suffixes), or "" for none.
std::string NearestInstalledFace(const std::string& Path);
