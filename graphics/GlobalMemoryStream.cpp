/*
 * Locks a global block as stream memory and unlocks it only if the lock succeeded.
 */
#include "graphics/GlobalMemoryStream.h"

TGlobalMemoryStream::TGlobalMemoryStream(HGLOBAL Block) : FBlock(Block) {
  void* P = Block ? GlobalLock(Block) : nullptr;
  SetPointer(P, P ? int64_t(GlobalSize(Block)) : 0);
}

TGlobalMemoryStream::~TGlobalMemoryStream() {
  if (Memory()) GlobalUnlock(FBlock);
}
