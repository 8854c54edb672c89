// The library's only entry point besides the row operations: the renderer factory.
#include "platform/dsp/AggRenderer.h"

// Owner is the bitmap that will hold the renderer; the renderer never looks at it.
extern "C" __attribute__((visibility("default"))) TRenderer* AggCreateInstance(void* /*Owner*/) {
  return new TAggRenderer();
}
