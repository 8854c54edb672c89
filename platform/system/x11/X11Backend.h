// The X11 backend: top-level and popup windows are X11 windows.
#pragma once

#include <memory>

#include "platform/system/Backend.h"

// Null when the X server cannot be reached.
std::unique_ptr<TBackend> CreateX11Backend();
