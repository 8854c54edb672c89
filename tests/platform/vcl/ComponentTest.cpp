/*
 * Checks component ownership, removal notices, naming, delegates and class identity. TTracked
 * writes its destruction and each removal notice to the shared Log, so a test can compare the
 * exact order of events. A reference held in Watched is cleared by Notification, reached either
 * through FreeNotification or through a common owner. Tests that compare the Log have to clear it
 * first, since it outlives them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Classes.h"

namespace {

std::vector<String> Log;

class TTracked : public TComponent {
  VCL_CLASS(TTracked, TComponent)
public:
  explicit TTracked(TComponent* AOwner) : TComponent(AOwner) {}
  ~TTracked() override { Log.push_back("free " + Name()); }
  TComponent* Watched = nullptr;
  void Watch(TComponent* C) {
    Watched = C;
    // Asks C to report its own destruction to this component, which works even when the two have
    // no owner in common.
    C->FreeNotification(this);
  }
  void Handler(TObject*) { ++Calls; }
  void Other(TObject*) {}
  int Calls = 0;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
      Log.push_back(Name() + " told of " + AComponent->Name());
      // Drops the pointer before it dangles; notices about other components leave it alone.
      if (AComponent == Watched) Watched = nullptr;
    }
  }
};

TEST(Component, OwnerFreesOwnedComponentsAndTheyLeaveTheOwner) {
  Log.clear();
  auto* Owner = new TTracked(nullptr);
  Owner->SetName("Owner");
  auto* A = new TTracked(Owner);
  A->SetName("A");
  auto* B = new TTracked(Owner);
  B->SetName("B");
  EXPECT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->FindComponent("b"), B);
  EXPECT_EQ(B->ComponentIndex(), 1);
  delete A;
  EXPECT_EQ(Owner->ComponentCount(), 1);
  EXPECT_EQ(Owner->Components(0), B);
  // Deleting A has already written to the log.
  Log.clear();
  delete Owner;
  // The destructor body logs the owner before its base class frees B. By then the owner is no
  // longer a TTracked, so its Notification override is not reached and no "told of" line appears.
  EXPECT_EQ(Log, (std::vector<String>{"free Owner", "free B"}));
}

TEST(Component, FreeNotificationClearsAReferenceAcrossOwners) {
  Log.clear();
  TTracked Holder(nullptr);
  Holder.SetName("Holder");
  auto* Target = new TTracked(nullptr);
  Target->SetName("Target");
  Holder.Watch(Target);
  delete Target;
  EXPECT_EQ(Holder.Watched, nullptr);
  // The name is still readable in the notice, although Target's own destructor body has already
  // run.
  EXPECT_EQ(Log, (std::vector<String>{"free Target", "Holder told of Target"}));
}

TEST(Component, SiblingsHearOfARemovedSibling) {
  Log.clear();
  TTracked Owner(nullptr);
  auto* A = new TTracked(&Owner);
  A->SetName("A");
  auto* B = new TTracked(&Owner);
  B->SetName("B");
  // Set directly, without Watch, so the notice can come only by way of the common owner.
  A->Watched = B;
  Owner.RemoveComponent(B);
  EXPECT_EQ(A->Watched, nullptr);
  // Removal ends the ownership, so Owner will not free B any more.
  delete B;
}

TEST(Component, NamesAreUniqueAndValid) {
  TComponent Owner(nullptr);
  auto* A = new TComponent(&Owner);
  A->SetName("Knob");
  auto* B = new TComponent(&Owner);
  // Names are compared without regard to case, so "knob" collides with "Knob". The two after it
  // fail on form: a leading digit and a space.
  EXPECT_THROW(B->SetName("knob"), EComponentError);
  EXPECT_THROW(B->SetName("1abc"), EComponentError);
  EXPECT_THROW(B->SetName("a b"), EComponentError);
  EXPECT_NO_THROW(B->SetName("Knob2"));
  EXPECT_EQ(B->Name(), "Knob2");
}

TEST(Component, DestroyingStateReachesOwnedComponentsBeforeTheyAreFreed) {
  struct TProbe : TComponent {
    explicit TProbe(TComponent* O, bool* Seen) : TComponent(O), FSeen(Seen) {}
    // When an owned component is destroyed it has already left its owner and carries csDestroying.
    // The result goes out through a pointer because the probe itself is gone when it is checked.
    ~TProbe() override { *FSeen = Owner() == nullptr && ComponentStateHas(csDestroying); }
    bool* FSeen;
  };
  bool Seen = false;
  auto* Owner = new TComponent(nullptr);
  new TProbe(Owner, &Seen);
  delete Owner;
  EXPECT_TRUE(Seen);
}

TEST(Delegate, EqualWhenSameObjectAndMember) {
  TTracked X(nullptr), Y(nullptr);
  TNotifyEvent A(&X, &TTracked::Handler), B(&X, &TTracked::Handler);
  // C differs from A in the object and D in the member; either is enough to make delegates
  // unequal.
  TNotifyEvent C(&Y, &TTracked::Handler), D(&X, &TTracked::Other);
  EXPECT_TRUE(A == B);
  EXPECT_FALSE(A == C);
  EXPECT_FALSE(A == D);
  EXPECT_FALSE(A == TNotifyEvent());
  EXPECT_TRUE(TNotifyEvent() == nullptr);
  A(nullptr);
  B(nullptr);
  EXPECT_EQ(X.Calls, 2);
  EXPECT_EQ(A.Object(), &X);
}

TEST(Delegate, RebuildsOnlyFromTheSameSignature) {
  TTracked X(nullptr);
  TNotifyEvent A(&X, &TTracked::Handler);
  EXPECT_TRUE(TNotifyEvent::FromMethod(A.Method()) == A);
  using TOtherEvent = TDelegate<void(int)>;
  // A method record taken from another signature gives an empty delegate instead of one that would
  // be called with the wrong arguments.
  EXPECT_FALSE(bool(TOtherEvent::FromMethod(A.Method())));
}

TEST(Object, ClassNamesAndIdentity) {
  TTracked T(nullptr);
  TComponent C(nullptr);
  EXPECT_EQ(T.ClassName(), "TTracked");
  EXPECT_TRUE(T.Is<TComponent>());
  EXPECT_TRUE(T.Is<TPersistent>());
  EXPECT_FALSE(C.Is<TTracked>());
  // A cast to a class the object does not have gives null, while a cast to a base gives the same
  // object.
  EXPECT_EQ(As<TTracked>(&C), nullptr);
  EXPECT_EQ(As<TComponent>(&T), &T);
  EXPECT_EQ(T.ClassType()->ClassParent(), TComponent::StaticClass());
}

TEST(Persistent, AssignWithoutSupportRaisesConvertError) {
  TComponent A(nullptr), B(nullptr);
  try {
    A.Assign(&B);
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "Cannot assign a TComponent to a TComponent");
  }
}

} // namespace
