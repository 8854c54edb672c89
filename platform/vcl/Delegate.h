// Events as delegates: an object pointer plus one of its member functions. Two delegates are
// equal when they name the same object and the same member, so "remove every handler of an
// object" and "already registered" are exact.
#pragma once

#include <cstring>
#include <typeinfo>

// The signature-free part of a delegate: what the form reader binds by handler name and what
// the writer compares to find a handler's name again.
struct TMethod {
  void* Data = nullptr;                  // the object
  void* Code = nullptr;                  // the call thunk for this class and member
  unsigned char Member[16] = {};         // the member-function pointer, byte for byte
  const std::type_info* Signature = nullptr;

  bool Assigned() const { return Code != nullptr; }
  bool operator==(const TMethod& M) const {
    return Data == M.Data && Code == M.Code && std::memcmp(Member, M.Member, sizeof Member) == 0;
  }
};

template <class Sig>
class TDelegate;

template <class R, class... A>
class TDelegate<R(A...)> {
  using Thunk = R (*)(void* Obj, const unsigned char* Member, A... Args);

public:
  TDelegate() = default;
  TDelegate(std::nullptr_t) {}

  // Obj may be of a class derived from the one that declares Fn.
  template <class T, class B>
  TDelegate(T* Obj, R (B::*Fn)(A...)) {
    static_assert(sizeof Fn <= sizeof FMethod.Member);
    FMethod.Data = static_cast<B*>(Obj);
    FMethod.Code = reinterpret_cast<void*>(&Call<B>);
    std::memcpy(FMethod.Member, &Fn, sizeof Fn);
    FMethod.Signature = &typeid(R(A...));
  }

  // Rebuilds a delegate from a method of the same signature; anything else gives an empty one.
  static TDelegate FromMethod(const TMethod& M) {
    TDelegate D;
    if (M.Signature && *M.Signature == typeid(R(A...))) D.FMethod = M;
    return D;
  }

  static const std::type_info& SignatureType() { return typeid(R(A...)); }
  const TMethod& Method() const { return FMethod; }
  void* Object() const { return FMethod.Data; }
  explicit operator bool() const { return FMethod.Code != nullptr; }
  bool operator==(const TDelegate& D) const { return FMethod == D.FMethod; }
  bool operator==(std::nullptr_t) const { return FMethod.Code == nullptr; }

  R operator()(A... Args) const {
    return reinterpret_cast<Thunk>(FMethod.Code)(FMethod.Data, FMethod.Member, Args...);
  }

private:
  template <class T>
  static R Call(void* Obj, const unsigned char* Member, A... Args) {
    R (T::*Fn)(A...);
    std::memcpy(&Fn, Member, sizeof Fn);
    return (static_cast<T*>(Obj)->*Fn)(Args...);
  }

  TMethod FMethod;
};
