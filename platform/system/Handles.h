// Handle tables: every object the system hands out is known by a tagged number, so that a
// stale or foreign handle is recognised instead of followed. Values lie above 2^40 and
// never collide with X11 window ids.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

enum class THandleKind : uint8_t {
  Nothing = 0,
  Window,
  DC,
  Region,
  Bitmap,
  Brush,
  Pen,
  Palette,
  Font,
  Monitor,
  Cursor,
  Hook,
  Global,
  TouchInput,
  GestureInfo,
  TimerQueue,
  Timer,
  Module,
  DeferPos,
  Key,
  Drop,
};

constexpr int HandleKindShift = 40;

inline THandleKind HandleKindOf(const void* Handle) {
  return THandleKind((uintptr_t(Handle) >> HandleKindShift) & 0xFF);
}

// Objects in a table derive from this to know their own handle.
struct THandleObject {
  virtual ~THandleObject() = default;
  uintptr_t Handle = 0;
};

template <typename T>
class THandleTable {
public:
  explicit THandleTable(THandleKind Kind) : FKind(Kind) {}

  // Registers the object and answers its new handle.
  uintptr_t Add(std::shared_ptr<T> Object) {
    std::lock_guard Lock(FLock);
    uintptr_t H = (uintptr_t(FKind) << HandleKindShift) | ++FSerial;
    Object->Handle = H;
    FObjects.emplace(H, std::move(Object));
    return H;
  }

  // Registers at a fixed handle (stock objects).
  void AddFixed(uintptr_t H, std::shared_ptr<T> Object) {
    std::lock_guard Lock(FLock);
    Object->Handle = H;
    FObjects[H] = std::move(Object);
  }

  std::shared_ptr<T> Get(const void* Handle) const {
    std::lock_guard Lock(FLock);
    auto It = FObjects.find(uintptr_t(Handle));
    return It == FObjects.end() ? nullptr : It->second;
  }

  std::shared_ptr<T> Remove(const void* Handle) {
    std::lock_guard Lock(FLock);
    auto It = FObjects.find(uintptr_t(Handle));
    if (It == FObjects.end()) return nullptr;
    auto Object = std::move(It->second);
    FObjects.erase(It);
    return Object;
  }

  template <typename F>
  void ForEach(F&& Fn) const {
    std::lock_guard Lock(FLock);
    for (auto& [H, Object] : FObjects) Fn(Object);
  }

private:
  THandleKind FKind;
  mutable std::mutex FLock;
  uint64_t FSerial = 0;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> FObjects;
};
