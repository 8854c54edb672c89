// The window system: everything the framework, graphics and host layers call on.
// Overview and backends: platform/system/README.md.
#pragma once

#include "platform/system/WinClipboard.h"
#include "platform/system/WinGdi.h"
#include "platform/system/WinKernel.h"
#include "platform/system/WinMessages.h"
#include "platform/system/WinRegistry.h"
#include "platform/system/WinTouch.h"
#include "platform/system/WinTypes.h"
#include "platform/system/WinUser.h"
