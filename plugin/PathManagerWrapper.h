// TPathManagerWrapper: the host's path service object (host message 71). Only the pointer is
// kept; the plugin calls nothing on it.
#pragma once

#include <cstdint>

class TPathManagerWrapper {
public:
  explicit TPathManagerWrapper(int64_t HostObject) : FHostObject(HostObject) {}
  int64_t HostObject() const { return FHostObject; }

private:
  int64_t FHostObject;
};
