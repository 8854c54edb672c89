// A memory stream over a global memory block (the clipboard's currency): locked for the
// stream's life, never grown, not freed by the stream.
#pragma once

#include "platform/system/WinSystem.h"
#include "platform/vcl/Streams.h"

class TGlobalMemoryStream : public TCustomMemoryStream {
  VCL_CLASS(TGlobalMemoryStream, TCustomMemoryStream)
public:
  explicit TGlobalMemoryStream(HGLOBAL Block);
  ~TGlobalMemoryStream() override;

private:
  HGLOBAL FBlock;
};
