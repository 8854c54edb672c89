// Persistent objects and components: assignment, stored extra properties, names, ownership
// (owned components are freed with their owner) and removal notifications.
#pragma once

#include <vector>

#include "platform/vcl/Object.h"
#include "platform/vcl/SysUtils.h"

class TStream;
class TFiler;
class TReader;
class TWriter;

using TNotifyEvent = TDelegate<void(TObject* Sender)>;
using TStreamProc = TDelegate<void(TStream* Stream)>;
using TReaderProc = TDelegate<void(TReader* Reader)>;
using TWriterProc = TDelegate<void(TWriter* Writer)>;

class TPersistent : public TObject {
  VCL_CLASS(TPersistent, TObject)
public:
  // Copies Source's content; a source that cannot give it raises EConvertError.
  virtual void Assign(TPersistent* Source);
  // The owner in the sense of property paths (a sub-object's control, a component's owner).
  virtual TPersistent* GetOwner() { return nullptr; }
  // Extra stored properties beyond the published ones (binary data and the like).
  virtual void DefineProperties(TFiler*) {}
  // Copies this object's content into Dest (Assign's other half); raises EConvertError when it cannot.
  virtual void AssignTo(TPersistent* Dest);

protected:
  [[noreturn]] void AssignError(TPersistent* Source);
  friend class TFiler;
};

// What the form reader and writer offer to DefineProperties.
class TFiler : public TObject {
  VCL_CLASS(TFiler, TObject)
public:
  // Text form: Name = { hex bytes }. HasData false skips the property on writing.
  virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) = 0;
  virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) = 0;
};

enum TComponentStateItem {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
  csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  VCL_CLASS(TComponent, TPersistent)
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  const String& Name() const { return FName; }
  // Names are unique among the owner's components (case-insensitive); an empty name is allowed.
  virtual void SetName(const String& NewName);
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  TComponentState ComponentState() const { return FComponentState; }
  bool ComponentStateHas(TComponentStateItem S) const { return FComponentState.Contains(S); }

  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(size_t(Index)); }
  int ComponentIndex() const;
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();
  // Marks this component and its owned ones as being destroyed.
  void Destroying();

  // AComponent will tell this one when it is freed (a reference outside the owner).
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TPersistent* GetOwner() override { return FOwner; }

  // Form reading: the reader sets and clears these around loading.
  void SetLoadingState(bool Loading);
  void SetDesigning(bool Value, bool SetChildren = true);
  // Runs once after the component and its children have been read.
  virtual void Loaded();
  // The component that reading of a child with the given owner should treat as its parent.
  virtual void SetParentComponent(TComponent*) {}
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  // Children written inside this component's "object" block, in order.
  virtual void GetChildren(std::vector<TComponent*>& List, TComponent* Root) const;

protected:
  // Told about insertion and removal of owned components and of free-notified ones.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  TComponentState FComponentState;

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  String FName;
  intptr_t FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

// A non-visual container of components, loaded from its own form resource.
class TDataModule : public TComponent {
  VCL_CLASS(TDataModule, TComponent)
public:
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  // Reads the module's form resources (by class name, ancestors first) and raises OnCreate;
  // runs once. A derived module calls it at the end of its constructor.
  void InitInheritedComponent();
  // Raises OnDestroy once; a derived module whose handler needs its own members calls it
  // first in its destructor, otherwise the base destructor does.
  void BeforeDestruction();

protected:
  virtual void DoCreate();

private:
  bool FCreated = false;
  bool FDestroyRaised = false;
};

// Modules and forms that other resources may refer into ("Module.Component").
void AddGlobalRoot(TComponent* Root);
void RemoveGlobalRoot(TComponent* Root);
TComponent* FindGlobalComponent(const String& Name);
