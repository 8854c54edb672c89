// TRegisteredSideIOList: the side inputs (kind 0) or side outputs (kind 1) an instance has
// registered with the host. Trivane registers none, so the list holds only its kind.
#pragma once

#include <cstdint>

enum TSideIOKind : int32_t { sikInput = 0, sikOutput = 1 };

class TRegisteredSideIOList {
public:
  explicit TRegisteredSideIOList(TSideIOKind Kind) : FKind(Kind) {}
  TSideIOKind Kind() const { return FKind; }
  // The host message that would register an entry of this kind.
  int32_t HostMessage() const { return FKind == sikInput ? 72 : 73; }

private:
  TSideIOKind FKind;
};
