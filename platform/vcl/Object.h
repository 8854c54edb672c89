// The root of the class tree: class names and identity tests, and message dispatch.
#pragma once

#include "platform/vcl/TypInfo.h"

// A window or control message; Result is what the handler answers.
struct TMessage {
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static TClass StaticClass() {
    static TClassInfo Info("TObject", nullptr);
    return &Info;
  }
  virtual TClass ClassType() const { return StaticClass(); }
  const String& ClassName() const { return ClassType()->ClassName(); }
  bool InheritsFrom(TClass C) const { return ClassType()->InheritsFrom(C); }
  template <class T>
  bool Is() const { return InheritsFrom(T::StaticClass()); }

  // Message methods: a class overrides Dispatch, handles what it knows and passes the rest
  // to inherited::Dispatch; what nobody handles reaches DefaultHandler.
  virtual void Dispatch(TMessage& Message) { DefaultHandler(Message); }
  virtual void DefaultHandler(TMessage&) {}
};

// A checked down-cast in the class library's "as" sense: nullptr when Obj is no T.
template <class T>
T* As(TObject* Obj) {
  return dynamic_cast<T*>(Obj);
}
