// Class identity and the registry of published properties and methods, by name. The form
// reader and writer work only through this registry.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/vcl/Delegate.h"
#include "platform/vcl/Types.h"

class TObject;
class TPersistent;
class TComponent;
class TClassInfo;
using TClass = const TClassInfo*;

enum TTypeKind { tkInteger, tkFloat, tkString, tkBoolean, tkEnumeration, tkSet, tkClass, tkMethod, tkComponent };

// Member names of an enumeration whose values run 0, 1, 2, ...
struct TEnumInfo {
  const char* TypeName;
  std::vector<String> Names;
  int IndexOf(const String& Name) const; // case-insensitive; -1 when unknown
};

template <class E>
const TEnumInfo& EnumInfo(); // given for each published enumeration by VCL_ENUM_INFO

#define VCL_ENUM_INFO(E, ...)                                   \
  template <>                                                   \
  inline const TEnumInfo& EnumInfo<E>() {                       \
    static const TEnumInfo Info{#E, {__VA_ARGS__}};             \
    return Info;                                                \
  }

// Names for integer values (colours, cursors), both ways.
struct TIdentMap {
  std::vector<std::pair<int64_t, String>> Entries;
  std::optional<int64_t> ToInt(const String& Ident) const; // case-insensitive
  const String* ToIdent(int64_t Value) const;
};

struct TPropValue {
  int64_t Int = 0;   // integers, booleans, enumerations (index), sets (bits)
  double Float = 0;
  String Str;
  bool operator==(const TPropValue&) const = default;
};

struct TPropInfo {
  String Name;
  TTypeKind Kind = tkInteger;
  const TEnumInfo* Enum = nullptr;     // enumeration, or the element type of a set
  const TIdentMap* Idents = nullptr;   // integer names
  TClass ComponentClass = nullptr;     // tkComponent: the class a referenced component must have
  const std::type_info* Signature = nullptr; // tkMethod
  std::function<TPropValue(TObject*)> Get;
  std::function<void(TObject*, const TPropValue&)> Set;
  std::function<TPersistent*(TObject*)> GetObject;          // tkClass
  std::function<TMethod(TObject*)> GetMethod;                // tkMethod
  std::function<void(TObject*, const TMethod&)> SetMethod;   // tkMethod
  std::function<TComponent*(TObject*)> GetComponent;         // tkComponent
  std::function<void(TObject*, TComponent*)> SetComponent;   // tkComponent
  std::optional<TPropValue> DefaultValue;
  std::function<bool(TObject*)> StoredFn;

  TPropInfo& Default(int64_t V) { DefaultValue = TPropValue{V, 0, {}}; return *this; }
  TPropInfo& DefaultFloat(double V) { DefaultValue = TPropValue{0, V, {}}; return *this; }
  TPropInfo& DefaultStr(const String& V) { DefaultValue = TPropValue{0, 0, V}; return *this; }
  TPropInfo& NoDefault() { DefaultValue.reset(); return *this; }
  TPropInfo& Stored(std::function<bool(TObject*)> Fn) { StoredFn = std::move(Fn); return *this; }
  bool IsStored(TObject* Obj) const { return !StoredFn || StoredFn(Obj); }
};

// A published method: builds the delegate data for a given instance.
struct TMethodInfo {
  String Name;
  std::function<TMethod(TObject*)> Bind;
};

// A published field of a root class: the reader stores the component of that name in it.
struct TFieldInfo {
  String Name;
  TClass FieldClass;
  std::function<void(TObject* Root, TComponent* Value)> Set;
};

class TClassInfo {
public:
  TClassInfo(const char* AName, TClass AParent) : FName(AName), FParent(AParent) {}
  const String& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  bool InheritsFrom(TClass C) const;
  // Components the reader may create by class name.
  TComponent* (*Factory)(TComponent* Owner) = nullptr;
  // Other creatable classes (graphics).
  TObject* (*CreateInstance)() = nullptr;

  TPropInfo& AddProp(TPropInfo P);
  void AddMethod(TMethodInfo M) { FMethods.push_back(std::move(M)); }
  void AddField(TFieldInfo F) { FFields.push_back(std::move(F)); }
  const TFieldInfo* FindField(const String& Name) const;
  // Looks in this class and its ancestors, case-insensitively.
  const TPropInfo* FindProp(const String& Name) const;
  const TMethodInfo* FindMethod(const String& Name) const;
  // The published name of M on Instance, or empty when it is no published method of it.
  String MethodName(TObject* Instance, const TMethod& M) const;
  // All properties, ancestors' first, in registration order.
  std::vector<const TPropInfo*> AllProps() const;

private:
  String FName;
  TClass FParent;
  std::vector<std::unique_ptr<TPropInfo>> FProps;
  std::vector<TMethodInfo> FMethods;
  std::vector<TFieldInfo> FFields;
};

// Inside a class body: class identity for TObject descendants.
#define VCL_CLASS(Cls, Base)                                              \
public:                                                                   \
  using inherited = Base;                                                 \
  static TClass StaticClass() {                                           \
    static TClassInfo Info(#Cls, Base::StaticClass());                    \
    return &Info;                                                         \
  }                                                                       \
  TClass ClassType() const override { return StaticClass(); }             \
                                                                          \
private:

// Classes known by name to the form reader.
void RegisterClassInfo(TClassInfo* Info);
TClass FindClass(const String& Name); // nullptr when unknown
template <class T>
void RegisterClass() {
  TClassInfo* Info = const_cast<TClassInfo*>(T::StaticClass());
  Info->Factory = [](TComponent* Owner) -> TComponent* { return new T(Owner); };
  RegisterClassInfo(Info);
}

namespace Publish {
template <class V> struct Traits;
}

// Registers the published properties of class T:
//   TPublisher<TControl>().Prop<int>("Left", &TControl::GetLeft, &TControl::SetLeft).Default(0);
template <class T>
class TPublisher {
public:
  TClassInfo& Info() { return *const_cast<TClassInfo*>(T::StaticClass()); }

  // Integers, booleans, floats, strings, enumerations and sets; G(T*) -> V, S(T*, V).
  template <class V, class G, class S>
  TPropInfo& Prop(const char* Name, G Get, S Set) {
    TPropInfo P;
    P.Name = Name;
    Publish::Traits<V>::Describe(P);
    P.Get = [Get](TObject* O) { return Publish::Traits<V>::ToValue(std::invoke(Get, static_cast<T*>(O))); };
    P.Set = [Set](TObject* O, const TPropValue& V2) { std::invoke(Set, static_cast<T*>(O), Publish::Traits<V>::FromValue(V2)); };
    if constexpr (!std::is_same_v<V, String>) P.DefaultValue = Publish::Traits<V>::ToValue(V{});
    return Info().AddProp(std::move(P));
  }
  // An integer with names for some values (colours, cursors).
  template <class G, class S>
  TPropInfo& IdentProp(const char* Name, const TIdentMap& Idents, G Get, S Set) {
    TPropInfo& P = Prop<int64_t>(Name, [Get](T* O) { return int64_t(std::invoke(Get, O)); },
                                 [Set](T* O, int64_t V) { std::invoke(Set, O, V); });
    P.Idents = &Idents;
    return P;
  }
  // A persistent sub-object whose own properties are read and written as Name.Sub.
  template <class G>
  TPropInfo& Object(const char* Name, G Get) {
    TPropInfo P;
    P.Name = Name;
    P.Kind = tkClass;
    P.GetObject = [Get](TObject* O) -> TPersistent* { return std::invoke(Get, static_cast<T*>(O)); };
    return Info().AddProp(std::move(P));
  }
  // An event; Field is the delegate member of T.
  template <class D>
  TPropInfo& Event(const char* Name, D T::*Field) {
    TPropInfo P;
    P.Name = Name;
    P.Kind = tkMethod;
    P.Signature = &D::SignatureType();
    P.GetMethod = [Field](TObject* O) { return (static_cast<T*>(O)->*Field).Method(); };
    P.SetMethod = [Field](TObject* O, const TMethod& M) { static_cast<T*>(O)->*Field = D::FromMethod(M); };
    return Info().AddProp(std::move(P));
  }
  // A reference to another component, by name (PopupMenu = WheelMenu).
  template <class C, class G, class S>
  TPropInfo& Component(const char* Name, G Get, S Set) {
    TPropInfo P;
    P.Name = Name;
    P.Kind = tkComponent;
    P.ComponentClass = C::StaticClass();
    P.GetComponent = [Get](TObject* O) -> TComponent* { return std::invoke(Get, static_cast<T*>(O)); };
    P.SetComponent = [Set](TObject* O, TComponent* Ref) { std::invoke(Set, static_cast<T*>(O), static_cast<C*>(Ref)); };
    return Info().AddProp(std::move(P));
  }
  // A published field holding the component of the same name after reading.
  template <class C>
  TPublisher& Field(const char* Name, C* T::*Member) {
    Info().AddField({Name, C::StaticClass(), [Member](TObject* O, TComponent* V) {
                       static_cast<T*>(O)->*Member = static_cast<C*>(V);
                     }});
    return *this;
  }
  // A published handler the reader binds events to by name.
  template <class R, class B, class... A>
  TPublisher& Method(const char* Name, R (B::*Fn)(A...)) {
    Info().AddMethod({Name, [Fn](TObject* O) { return TDelegate<R(A...)>(static_cast<T*>(O), Fn).Method(); }});
    return *this;
  }
};

namespace Publish {
template <class V>
struct Traits {
  static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "no published form for this type");
  static void Describe(TPropInfo& P) {
    if constexpr (std::is_same_v<V, bool>) P.Kind = tkBoolean;
    else if constexpr (std::is_enum_v<V>) { P.Kind = tkEnumeration; P.Enum = &EnumInfo<V>(); }
    else P.Kind = tkInteger;
  }
  static TPropValue ToValue(V X) { return {int64_t(X), 0, {}}; }
  static V FromValue(const TPropValue& P) { return V(P.Int); }
};
template <>
struct Traits<float> {
  static void Describe(TPropInfo& P) { P.Kind = tkFloat; }
  static TPropValue ToValue(float X) { return {0, double(X), {}}; }
  static float FromValue(const TPropValue& P) { return float(P.Float); }
};
template <>
struct Traits<double> {
  static void Describe(TPropInfo& P) { P.Kind = tkFloat; }
  static TPropValue ToValue(double X) { return {0, X, {}}; }
  static double FromValue(const TPropValue& P) { return P.Float; }
};
template <>
struct Traits<String> {
  static void Describe(TPropInfo& P) { P.Kind = tkString; }
  static TPropValue ToValue(const String& X) { return {0, 0, X}; }
  static String FromValue(const TPropValue& P) { return P.Str; }
};
template <class E>
struct Traits<TSet<E>> {
  static void Describe(TPropInfo& P) { P.Kind = tkSet; P.Enum = &EnumInfo<E>(); }
  static TPropValue ToValue(TSet<E> X) { return {int64_t(X.Bits()), 0, {}}; }
  static TSet<E> FromValue(const TPropValue& P) { return TSet<E>::FromBits(uint64_t(P.Int)); }
};
} // namespace Publish

// In a .cpp file: VCL_PUBLISH(TControl) { P.Prop<int>(...); ... }  registers at start-up.
#define VCL_PUBLISH(T)                                                              \
  static void VclPublish_##T(TPublisher<T>& P);                                     \
  [[maybe_unused]] static const bool VclPublished_##T = [] {                        \
    TPublisher<T> P;                                                                \
    VclPublish_##T(P);                                                              \
    return true;                                                                    \
  }();                                                                              \
  static void VclPublish_##T([[maybe_unused]] TPublisher<T>& P)
