// The class library's basic classes: objects, delegates, persistence, components, strings
// and streams.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Delegate.h"
#include "platform/vcl/Object.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TypInfo.h"
#include "platform/vcl/Types.h"
