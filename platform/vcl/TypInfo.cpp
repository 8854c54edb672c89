/*
 * Looks up classes and their published members by name, without regard to case. Each class info
 * holds what its own class registered and points to its parent, so the searches climb from the
 * class to its root and the nearest declaration wins. AllProps goes the other way and merges the
 * chain from the root down. Classes themselves are found through one shared registry, which knows
 * a class only after RegisterClassInfo has run for it.
 */
#include "platform/vcl/TypInfo.h"

#include <map>

#include "platform/vcl/Object.h"
#include "platform/vcl/SysUtils.h"

int TEnumInfo::IndexOf(const String& Name) const {
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameText(Names[I], Name)) return int(I);
  return -1;
}

std::optional<int64_t> TIdentMap::ToInt(const String& Ident) const {
  for (const auto& [Value, Name] : Entries)
    if (SameText(Name, Ident)) return Value;
  return std::nullopt;
}

// The pointer leads into Entries, so it holds only while the map is left unchanged. When several
// names share a value, the first entry wins.
const String* TIdentMap::ToIdent(int64_t Value) const {
  for (const auto& [V, Name] : Entries)
    if (V == Value) return &Name;
  return nullptr;
}

// A class counts as its own descendant; a null C gives false.
bool TClassInfo::InheritsFrom(TClass C) const {
  for (TClass K = this; K; K = K->FParent)
    if (K == C) return true;
  return false;
}

TPropInfo& TClassInfo::AddProp(TPropInfo P) {
  // Publishing a name again in the same class overwrites the old entry in place, default and
  // accessors included. Its address stays the same, so pointers from FindProp remain usable.
  for (auto& Existing : FProps)
    if (SameText(Existing->Name, P.Name)) {
      *Existing = std::move(P);
      return *Existing;
    }
  FProps.push_back(std::make_unique<TPropInfo>(std::move(P)));
  return *FProps.back();
}

const TPropInfo* TClassInfo::FindProp(const String& Name) const {
  for (TClass K = this; K; K = K->FParent)
    for (auto& P : K->FProps)
      if (SameText(P->Name, Name)) return P.get();
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const String& Name) const {
  for (TClass K = this; K; K = K->FParent)
    for (auto& M : K->FMethods)
      if (SameText(M.Name, Name)) return &M;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(const String& Name) const {
  for (TClass K = this; K; K = K->FParent)
    for (auto& F : K->FFields)
      if (SameText(F.Name, Name)) return &F;
  return nullptr;
}

String TClassInfo::MethodName(TObject* Instance, const TMethod& M) const {
  // A delegate carries no name, so each published method is bound to Instance and the result
  // compared with M.
  for (TClass K = this; K; K = K->FParent)
    for (auto& Info : K->FMethods)
      if (Info.Bind(Instance) == M) return Info.Name;
  return {};
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
  std::vector<TClass> Chain;
  // Inserting at the front puts the root class first.
  for (TClass K = this; K; K = K->FParent) Chain.insert(Chain.begin(), K);
  std::vector<const TPropInfo*> Result;
  for (TClass K : Chain)
    for (auto& P : K->FProps) {
      // A derived class may publish a property again with other defaults: keep one entry.
      bool Replaced = false;
      // The derived entry takes the place of the inherited one, so a property published again
      // keeps its ancestor's position in the order.
      for (auto& R : Result)
        if (SameText(R->Name, P->Name)) { R = P.get(); Replaced = true; }
      if (!Replaced) Result.push_back(P.get());
    }
  return Result;
}

static std::map<String, TClassInfo*>& ClassRegistry() {
  // Built on first use, so a registration that runs during static initialisation finds it ready.
  static std::map<String, TClassInfo*> Registry;
  return Registry;
}

// Upper-case keys make the lookup case-insensitive; a second class of the same name replaces the
// first.
void RegisterClassInfo(TClassInfo* Info) { ClassRegistry()[UpperCase(Info->ClassName())] = Info; }

TClass FindClass(const String& Name) {
  auto It = ClassRegistry().find(UpperCase(Name));
  return It == ClassRegistry().end() ? nullptr : It->second;
}
