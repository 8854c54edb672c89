// Fields shared by the user-interface thread (writer) and the audio thread (reader) without
// locks are relaxed atomics: each value is read whole, no ordering is implied or needed.
#pragma once

#include <atomic>

template <class T>
inline T Get(const std::atomic<T>& Field) {
  return Field.load(std::memory_order_relaxed);
}

template <class T>
inline void Put(std::atomic<T>& Field, T Value) {
  Field.store(Value, std::memory_order_relaxed);
}
