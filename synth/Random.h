// The process-wide pseudo-random generator of the voices: s := s x 134775813 + 1 (mod 2^32).
// Safe to call from any thread.
#pragma once

#include <cstdint>

// A draw in 0..N-1: (N x s) >> 32 over 64 bits, after advancing s.
uint32_t RandomDraw(uint32_t N);
void SetRandomSeed(uint32_t Seed);
uint32_t RandomSeed();
