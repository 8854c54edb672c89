// Folder names.
#pragma once

#include "platform/vcl/Types.h"

// Appends the path delimiter "/" when the last character is not one. An empty path stays
// empty, so that a missing folder never turns into the root folder.
String IncludeTrailingBackslash(const String& Path);
