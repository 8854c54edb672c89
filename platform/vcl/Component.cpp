/*
 * Implements assignment between persistent objects, the ownership tree of components, and the list
 * of roots that can be found by name. An owner holds its components in FComponents and deletes
 * them in its own destructor, while FFreeNotifies links components that refer to each other across
 * owners. Insertion and removal pass through Notification, which hands the news down to the owned
 * components so that they can drop stale pointers. Data modules add loading from a resource and
 * paired create and destroy events.
 */
#include "platform/vcl/Component.h"
#include "platform/vcl/FormResource.h"
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <cctype>

// --- TPersistent -----------------------------------------------------------------------------

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    // The source gets the chance to convert itself. If it has no conversion, the base AssignTo
    // calls back to AssignError on the target, which raises the exception naming both classes.
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String From = Source ? Source->ClassName() : String("nil");
  throw EConvertError(Format("Cannot assign a %s to a %s", From.c_str(), ClassName().c_str()));
}

// --- TComponent ------------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
  // This runs before derived constructors, so the owner's Notification sees a component that is
  // still only a TComponent and has no name yet.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Everyone who asked is told first, while this object is still whole.
  while (!FFreeNotifies.empty()) {
    TComponent* C = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // The back link goes first, so C's own destructor will not later call into this freed object.
    C->RemoveNotification(this);
    C->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState << csDestroying;
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::DestroyComponents() {
  // Remove clears FOwner before the delete, so the child's destructor does not call back into this
  // list. The list is read afresh on each pass because a child's destructor may free siblings too.
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    Remove(C);
    delete C;
  }
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& L = FOwner->FComponents;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : int(It - L.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  // Unnamed components are common, so an empty name must not match the first of them.
  if (AName.empty()) return nullptr;
  for (TComponent* C : FComponents)
    if (SameText(C->FName, AName)) return C;
  return nullptr;
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  // The checks run before FName changes, so a refused name leaves the old one in place. "Edit_1"
  // passes, "1Edit" and "My Edit" raise.
  for (char Ch : NewName)
    if (!(std::isalnum(static_cast<unsigned char>(Ch)) || Ch == '_'))
      throw EComponentError(Format("\"%s\" is not a valid component name", NewName.c_str()));
  if (!NewName.empty() && std::isdigit(static_cast<unsigned char>(NewName[0])))
    throw EComponentError(Format("\"%s\" is not a valid component name", NewName.c_str()));
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  // A change of case alone, such as "edit1" to "Edit1", is not a clash.
  if (!AComponent || SameText(CurName, NewName) || NewName.empty()) return;
  TComponent* Other = FindComponent(NewName);
  if (Other && Other != AComponent)
    throw EComponentError(Format("A component named %s already exists", NewName.c_str()));
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // The name is checked before the old owner lets go, so a clash leaves the ownership as it was.
  if (!AComponent->FName.empty()) ValidateRename(AComponent, "", AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent->FOwner != this) return;
  // Siblings hear of the removal while the component is still in the list and has its owner.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (It != FComponents.end()) FComponents.erase(It);
  AComponent->FOwner = nullptr;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components hear of each other's coming and going: references among siblings are common.
  for (size_t I = FComponents.size(); I-- > 0;)
      if (I < FComponents.size() && FComponents[I] != AComponent) FComponents[I]->Notification(AComponent, Operation);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    // The link is made on both sides, so whichever is freed first tells the other. The mutual call
    // ends at the search above, once both lists hold their entry.
    AComponent->FreeNotification(this);
  }
  FComponentState << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (It != FFreeNotifies.end()) FFreeNotifies.erase(It);
}

void TComponent::SetLoadingState(bool Loading) {
  if (Loading) FComponentState << csLoading << csReading;
  else FComponentState >> csLoading >> csReading;
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) FComponentState << csDesigning;
  else FComponentState >> csDesigning;
  if (SetChildren)
    for (TComponent* C : FComponents) C->SetDesigning(Value, true);
}

void TComponent::Loaded() { FComponentState >> csLoading; }

void TComponent::GetChildren(std::vector<TComponent*>& List, TComponent* Root) const {
  // Only the root writes its non-visual components; nested components belong to their parent.
  if (Root != this) return;
  for (TComponent* C : FComponents)
    if (!C->HasParent()) List.push_back(C);
}

// --- TDataModule -----------------------------------------------------------------------------

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
  AddGlobalRoot(this);
  Screen->AddDataModule(this);
}

TDataModule::~TDataModule() {
  // OnDestroy is raised here, while the owned components still exist; the base destructor deletes
  // them afterwards.
  Destroying();
  BeforeDestruction();
  RemoveGlobalRoot(this);
  if (ScreenCreated()) Screen->RemoveDataModule(this);
}

void TDataModule::InitInheritedComponent() {
  if (FCreated) return;
  // Set before loading, so a repeated call during loading or from OnCreate returns at once.
  // OnCreate comes last and finds the components already read.
  FCreated = true;
  InitComponentFromResource(this);
  DoCreate();
}

void TDataModule::BeforeDestruction() {
  if (FDestroyRaised) return;
  FDestroyRaised = true;
  // A module that never went through InitInheritedComponent raised no OnCreate and gets no
  // OnDestroy either.
  if (FCreated && OnDestroy) OnDestroy(this);
}

void TDataModule::DoCreate() {
  if (OnCreate) OnCreate(this);
}

// --- global roots ----------------------------------------------------------------------------

static std::vector<TComponent*>& GlobalRoots() {
  // Built on first use, so roots can be added even while other files' static objects are being
  // constructed.
  static std::vector<TComponent*> Roots;
  return Roots;
}

void AddGlobalRoot(TComponent* Root) {
  auto& R = GlobalRoots();
  if (std::find(R.begin(), R.end(), Root) == R.end()) R.push_back(Root);
}

void RemoveGlobalRoot(TComponent* Root) {
  auto& R = GlobalRoots();
  R.erase(std::remove(R.begin(), R.end(), Root), R.end());
}

TComponent* FindGlobalComponent(const String& Name) {
  for (TComponent* C : GlobalRoots())
    if (SameText(C->Name(), Name)) return C;
  return nullptr;
}

VCL_PUBLISH(TComponent) {
  P.Prop<int64_t>("Tag", [](TComponent* C) { return int64_t(C->Tag()); }, [](TComponent* C, int64_t V) { C->SetTag(intptr_t(V)); });
}

VCL_PUBLISH(TDataModule) {
  P.Event("OnCreate", &TDataModule::OnCreate);
  P.Event("OnDestroy", &TDataModule::OnDestroy);
}

// Initialising this constant registers the classes at program start; its value is not used.
[[maybe_unused]] static const bool ComponentClassesRegistered = [] {
  RegisterClass<TComponent>();
  RegisterClass<TDataModule>();
  return true;
}();
