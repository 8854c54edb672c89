// The one time base of the system: a monotonic clock that the headless backend's tests can
// move forward. Waiters register a wake-up so that a jump ends their sleep.
#pragma once

#include <cstdint>
#include <functional>

namespace SystemClock {

// Microseconds since the window system started.
uint64_t NowMicros();
inline uint64_t NowMillis() { return NowMicros() / 1000; }
// Moves the clock forward and wakes every registered waiter.
void Advance(uint64_t Micros);
// Registers a function called after every Advance; answers an id for RemoveWaker.
int AddWaker(std::function<void()> Wake);
void RemoveWaker(int Id);

} // namespace SystemClock
