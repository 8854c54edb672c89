/*
 * Time is the steady clock's run since start plus an offset that only Advance raises, after which
 * the registered wakers run so that sleepers look at the new time.
 */
#include "platform/system/Clock.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

namespace SystemClock {
namespace {

const auto Start = std::chrono::steady_clock::now();
std::atomic<uint64_t> Offset{0};

struct TWakers {
  std::mutex Lock;
  std::map<int, std::function<void()>> Items;
  int Next = 0;
};

TWakers& Wakers() {
  static TWakers W;
  return W;
}

} // namespace

uint64_t NowMicros() {
  auto D = std::chrono::steady_clock::now() - Start;
  // Start a little above zero, as a machine that has been up for a while would be.
  return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(D).count()) + Offset.load() + 1000000;
}

void Advance(uint64_t Micros) {
  Offset += Micros;
  std::map<int, std::function<void()>> Copy;
  {
    std::lock_guard L(Wakers().Lock);
    // The wakers run from a copy, outside the lock, so one may itself call AddWaker or RemoveWaker
    // without deadlock.
    Copy = Wakers().Items;
  }
  for (auto& [Id, Wake] : Copy) Wake();
}

int AddWaker(std::function<void()> Wake) {
  std::lock_guard L(Wakers().Lock);
  int Id = ++Wakers().Next;
  Wakers().Items[Id] = std::move(Wake);
  return Id;
}

void RemoveWaker(int Id) {
  std::lock_guard L(Wakers().Lock);
  Wakers().Items.erase(Id);
}

} // namespace SystemClock
