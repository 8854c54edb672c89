/*
 * Draws scaled numbers from one shared seed that each draw advances.
 */
#include "synth/Random.h"

#include <atomic>

namespace {
std::atomic<uint32_t> Seed{0};
}

uint32_t RandomDraw(uint32_t N) {
  uint32_t Old = Seed.load(std::memory_order_relaxed);
  uint32_t New;
  // A failed exchange reloads Old, so New is recomputed and no other thread's step is lost.
  do New = Old * 134775813u + 1u;
  while (!Seed.compare_exchange_weak(Old, New, std::memory_order_relaxed));
  return uint32_t((uint64_t(N) * New) >> 32);
}

void SetRandomSeed(uint32_t Value) { Seed.store(Value, std::memory_order_relaxed); }
uint32_t RandomSeed() { return Seed.load(std::memory_order_relaxed); }
