/*
 * Reads components from form text, writes them back and compares both the objects and the text.
 * TItem and TTestRoot are small components whose published properties, fields and methods are the
 * names that the text may use. The reader creates registered classes by name, sets their
 * properties, and binds fields, events and references on the root; the writer leaves out values
 * equal to their defaults. Registration happens during static initialisation, before a test runs.
 * Failing input must give an exact message with its line number.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vcl/Classes.h"
#include "platform/vcl/FormResource.h"

namespace {

enum TShape { shRound, shSquare, shStar };
enum TOption { opAnimate, opEndless, opSnap };
using TOptions = TSet<TOption>;

} // namespace

// The names stand in the order of the enumerators, so that a name and its value match by position.
VCL_ENUM_INFO(TShape, "shRound", "shSquare", "shStar")
VCL_ENUM_INFO(TOption, "opAnimate", "opEndless", "opSnap")

namespace {

const TIdentMap& ShadeIdents() {
  // A listed value is written by its name, any other as a plain number: 0xFF becomes clRed, while
  // 7235677 stays a number.
  static const TIdentMap Map{{{0x1FFFFFFF, "clNone"}, {0xFF, "clRed"}}};
  return Map;
}

// A sub-object read and written as Font.Name etc.
class TTestFont : public TPersistent {
  VCL_CLASS(TTestFont, TPersistent)
public:
  String Name = "Tahoma";
  int Height = 11;
};

// A component that can sit inside another (a parent, like a control's).
class TItem : public TComponent {
  VCL_CLASS(TItem, TComponent)
public:
  explicit TItem(TComponent* AOwner) : TComponent(AOwner) {}
  // Leaves the parent's list and detaches the children, without freeing them, since their owner
  // does that. SetParent(nullptr) takes the child out of FChildren, so the loop shrinks the list
  // until it is empty. Owned components are freed after this body, by the base class, and by then
  // no longer point to this item.
  ~TItem() override {
    if (FParent) FParent->RemoveChild(this);
    while (!FChildren.empty()) FChildren.back()->SetParent(nullptr);
  }
  // Leaves the old parent first, so an item is in one list at a time. Setting the same parent
  // again moves the item to the end of that list.
  void SetParent(TItem* P) {
    if (FParent) FParent->RemoveChild(this);
    FParent = P;
    if (P) P->FChildren.push_back(this);
  }
  void RemoveChild(TItem* C) { FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), C), FChildren.end()); }
  // Says that the class takes a parent, even while FParent is null. The root overrides it with
  // false.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  // A component that is no TItem gives null from the cast and leaves this item without a parent.
  void SetParentComponent(TComponent* C) override { SetParent(dynamic_cast<TItem*>(C)); }
  // The order of this list is the order in which children were attached, which the exact round
  // trip of the text depends on.
  void GetChildren(std::vector<TComponent*>& List, TComponent*) const override {
    for (TItem* C : FChildren) List.push_back(C);
  }
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
  }
  void DefineProperties(TFiler* Filer) override {
    // The last argument tells whether there is anything to write, so an empty Data leaves no entry
    // in the text.
    Filer->DefineBinaryProperty("Data", TStreamProc(this, &TItem::ReadData), TStreamProc(this, &TItem::WriteData), !Data.empty());
  }
  void ReadData(TStream* S) {
    // The stream holds just this property's bytes, so its size is the size of the data.
    Data.resize(size_t(S->Size()));
    S->ReadBuffer(Data.data(), S->Size());
  }
  void WriteData(TStream* S) { S->WriteBuffer(Data.data(), int64_t(Data.size())); }

  int Count = 0;
  double Level = 0;
  float Ratio = 1.5f;
  String Caption;
  bool Solid = true;
  TShape Shape = shRound;
  TOptions Options{opAnimate};
  int64_t Shade = 0x1FFFFFFF;
  TTestFont Font;
  TStringList Lines;
  TItem* Buddy = nullptr;
  TNotifyEvent OnChange;
  std::vector<uint8_t> Data;
  int LoadedCalls = 0;
  TItem* FParent = nullptr;
  std::vector<TItem*> FChildren;
};

// The root of the test resources: publishes its children's fields and its handlers.
class TTestRoot : public TItem {
  VCL_CLASS(TTestRoot, TItem)
public:
  explicit TTestRoot(TComponent* AOwner) : TItem(AOwner) {}
  bool HasParent() const override { return false; }
  void KnobChange(TObject*) { ++Changes; }
  // Published with a signature that OnChange cannot take, for the error case that binds it.
  void WrongKind(int) {}
  // Not set in code: the reader fills Knob and Panel when it meets components with these names.
  TItem* Knob = nullptr;
  TItem* Panel = nullptr;
  int Changes = 0;
};

VCL_PUBLISH(TTestFont) {
  // A property equal to its stated default is not written. The defaults here must therefore match
  // the initial values of the members, or a value left out would be read back differently.
  P.Prop<String>("Name", [](TTestFont* F) { return F->Name; }, [](TTestFont* F, String V) { F->Name = V; })
      .DefaultStr("Tahoma");
  P.Prop<int>("Height", [](TTestFont* F) { return F->Height; }, [](TTestFont* F, int V) { F->Height = V; }).Default(11);
}

VCL_PUBLISH(TItem) {
  // Count has no stated default, yet the exact round trip of NestedForm shows that a zero is left
  // out. The same goes for Level, Caption and Shape with their zero or empty values.
  P.Prop<int>("Count", [](TItem* I) { return I->Count; }, [](TItem* I, int V) { I->Count = V; });
  P.Prop<double>("Level", [](TItem* I) { return I->Level; }, [](TItem* I, double V) { I->Level = V; });
  P.Prop<float>("Ratio", [](TItem* I) { return I->Ratio; }, [](TItem* I, float V) { I->Ratio = V; }).DefaultFloat(1.5);
  P.Prop<String>("Caption", [](TItem* I) { return I->Caption; }, [](TItem* I, String V) { I->Caption = V; });
  P.Prop<bool>("Solid", [](TItem* I) { return I->Solid; }, [](TItem* I, bool V) { I->Solid = V; }).Default(1);
  P.Prop<TShape>("Shape", [](TItem* I) { return I->Shape; }, [](TItem* I, TShape V) { I->Shape = V; });
  // The default is given as the set's bits. Because it contains opAnimate, an empty set differs
  // from it and is written as [].
  P.Prop<TOptions>("Options", [](TItem* I) { return I->Options; }, [](TItem* I, TOptions V) { I->Options = V; })
      .Default(int64_t(TOptions{opAnimate}.Bits()));
  P.IdentProp("Shade", ShadeIdents(), [](TItem* I) { return I->Shade; }, [](TItem* I, int64_t V) { I->Shade = V; })
      .Default(0x1FFFFFFF);
  // The getter hands out the item's own sub-object, which the reader changes in place; there is no
  // setter.
  P.Object("Font", [](TItem* I) -> TPersistent* { return &I->Font; });
  P.Object("Lines", [](TItem* I) -> TPersistent* { return &I->Lines; });
  P.Component<TItem>("Buddy", [](TItem* I) { return I->Buddy; }, [](TItem* I, TItem* V) { I->Buddy = V; });
  P.Event("OnChange", &TItem::OnChange);
}

VCL_PUBLISH(TTestRoot) {
  // These published names are what a component's name or an event's value in the text is matched
  // against.
  P.Field("Knob", &TTestRoot::Knob).Field("Panel", &TTestRoot::Panel);
  P.Method("KnobChange", &TTestRoot::KnobChange).Method("WrongKind", &TTestRoot::WrongKind);
}

// The variable is there for its initialiser, which registers both classes so that the reader can
// create them from the text.
[[maybe_unused]] const bool Registered = [] {
  RegisterClass<TItem>();
  RegisterClass<TTestRoot>();
  return true;
}();

String Wrap(const String& Props) { return "object Root: TTestRoot\n  object Knob: TItem\n" + Props + "  end\nend\n"; }

struct TKindCase {
  const char* Text;     // one property line as read
  const char* Written;  // the same property as the writer puts it (empty: default, not written)
  // Looks at the knob after reading, before anything is written.
  bool (*Check)(const TItem&);
};

TEST(FormResource, EveryPropertyKindIsReadAndWrittenBack) {
  // Some texts come back in another form: $1F is 1*16 + 15 = 31, a whole Level gains ".0", and a
  // string split by + is joined. #$F09F is one character, held as the three UTF-8 bytes EF 82 9F.
  // For Lines and Data just the opening is compared, as their contents follow on further lines. An
  // empty Written stands for a value equal to the default.
  const TKindCase Cases[] = {
      {"Count = -42", "Count = -42", [](const TItem& I) { return I.Count == -42; }},
      {"Count = $1F", "Count = 31", [](const TItem& I) { return I.Count == 31; }},
      {"Level = 0.63", "Level = 0.63", [](const TItem& I) { return I.Level == 0.63; }},
      {"Level = 4.263589859008789", "Level = 4.263589859008789", [](const TItem& I) { return I.Level == 4.263589859008789; }},
      {"Level = 3", "Level = 3.0", [](const TItem& I) { return I.Level == 3.0; }},
      {"Ratio = 1.5", "", [](const TItem& I) { return I.Ratio == 1.5f; }},
      {"Caption = 'It''s'", "Caption = 'It''s'", [](const TItem& I) { return I.Caption == "It's"; }},
      {"Caption = #$F09F", "Caption = #$F09F", [](const TItem& I) { return I.Caption == "\xEF\x82\x9F"; }},
      {"Caption = 'a'#13#10'b'", "Caption = 'a'#13#10'b'", [](const TItem& I) { return I.Caption == "a\r\nb"; }},
      {"Caption = 'ab' +\n 'cd'", "Caption = 'abcd'", [](const TItem& I) { return I.Caption == "abcd"; }},
      {"Solid = False", "Solid = False", [](const TItem& I) { return !I.Solid; }},
      {"Shape = shStar", "Shape = shStar", [](const TItem& I) { return I.Shape == shStar; }},
      {"Options = [opEndless, opSnap]", "Options = [opEndless, opSnap]",
       [](const TItem& I) { return I.Options == TOptions{opEndless, opSnap}; }},
      {"Options = []", "Options = []", [](const TItem& I) { return I.Options.Empty(); }},
      {"Shade = clRed", "Shade = clRed", [](const TItem& I) { return I.Shade == 0xFF; }},
      {"Shade = 7235677", "Shade = 7235677", [](const TItem& I) { return I.Shade == 7235677; }},
      {"Shade = clNone", "", [](const TItem& I) { return I.Shade == 0x1FFFFFFF; }},
      {"Font.Name = 'OpenSans'", "Font.Name = 'OpenSans'", [](const TItem& I) { return I.Font.Name == "OpenSans"; }},
      {"Lines.Strings = (\n 'one'\n 'two')", "Lines.Strings = (", [](const TItem& I) { return I.Lines.Count() == 2 && I.Lines[1] == "two"; }},
      {"Data = {\n 0A1B\n FF}", "Data = {", [](const TItem& I) { return I.Data == std::vector<uint8_t>{0x0A, 0x1B, 0xFF}; }},
      {"OnChange = KnobChange", "OnChange = KnobChange", [](const TItem& I) { return bool(I.OnChange); }},
      {"Buddy = Panel", "Buddy = Panel", [](const TItem& I) { return I.Buddy && I.Buddy->Name() == "Panel"; }},
  };
  for (const TKindCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TTestRoot Root(nullptr);
    // Panel comes first so that Buddy can name it, and Knob last so that its part of the output
    // runs to the end of the text.
    String Text = "object Root: TTestRoot\n  object Panel: TItem\n  end\n  object Knob: TItem\n    " + String(C.Text) + "\n  end\nend\n";
    ReadComponentFromText(Text, &Root);
    ASSERT_NE(Root.Knob, nullptr);
    EXPECT_TRUE(C.Check(*Root.Knob));
    String Out = WriteComponentToText(&Root);
    size_t KnobAt = Out.find("object Knob");
    ASSERT_NE(KnobAt, String::npos);
    String KnobPart = Out.substr(KnobAt);
    // A written property is searched for anywhere in the knob's part. For a default the whole part
    // must match, which also shows that no other property was written.
    if (*C.Written) EXPECT_NE(KnobPart.find(C.Written), String::npos) << Out;
    else EXPECT_EQ(KnobPart, "object Knob: TItem\n  end\nend\n");
  }
}

// Laid out just as the writer does it, in property order, indentation and children, because the
// round trip compares the complete text.
const char* NestedForm = R"(object Root: TTestRoot
  Caption = 'Editor'
  object Panel: TItem
    Count = 2
    Font.Height = 14
    object Knob: TItem
      Level = 0.75
      Options = [opSnap]
      Buddy = Root
      OnChange = KnobChange
    end
  end
end
)";

TEST(FormResource, NestedFormBindsFieldsEventsAndParentsAndRoundTrips) {
  TTestRoot Root(nullptr);
  ReadComponentFromText(NestedForm, &Root);
  EXPECT_EQ(Root.Name(), "Root");
  EXPECT_EQ(Root.Caption, "Editor");
  ASSERT_NE(Root.Panel, nullptr);
  ASSERT_NE(Root.Knob, nullptr);
  // Nesting in the text sets the parent, while the root owns every component at any depth.
  EXPECT_EQ(Root.Knob->FParent, Root.Panel);
  EXPECT_EQ(Root.Knob->Owner(), &Root);
  EXPECT_EQ(Root.Panel->Font.Height, 14);
  // A reference may name the root itself.
  EXPECT_EQ(Root.Knob->Buddy, &Root);
  // Loaded must come once, after which the loading state is over.
  EXPECT_EQ(Root.Knob->LoadedCalls, 1);
  EXPECT_FALSE(Root.Knob->ComponentStateHas(csLoading));
  // Calls through the bound event, which must end in KnobChange on this root.
  Root.Knob->OnChange(Root.Knob);
  EXPECT_EQ(Root.Changes, 1);

  String Written = WriteComponentToText(&Root);
  EXPECT_EQ(Written, NestedForm);
  // Reading the written text into a fresh root shows that it is complete in itself and that a
  // second pass changes nothing.
  TTestRoot Again(nullptr);
  ReadComponentFromText(Written, &Again);
  EXPECT_EQ(WriteComponentToText(&Again), Written);
  EXPECT_EQ(Again.Knob->Level, 0.75);
}

TEST(FormResource, CreatesTheRootByClassName) {
  TComponent Owner(nullptr);
  TComponent* C = CreateComponentFromText(NestedForm, &Owner);
  ASSERT_NE(dynamic_cast<TTestRoot*>(C), nullptr);
  EXPECT_EQ(C->Owner(), &Owner);
  // Panel and Knob both count, although Knob is nested in Panel, since the new root owns them
  // both.
  EXPECT_EQ(C->ComponentCount(), 2);
}

// Text is a whole resource, and Message must match the exception word for word.
struct TErrorCase {
  String Text;
  const char* Message;
};

TEST(FormResource, ErrorsNameTheLineAndWhatIsWrong) {
  const TErrorCase Cases[] = {
      {"object Root: TTestRoot\n  object X: TNoSuchClass\n  end\nend\n", "Line 2: Class TNoSuchClass not found"},
      {Wrap("    Colour = 3\n"), "Line 3: Property Colour does not exist on TItem"},
      {Wrap("    Font.Size = 3\n"), "Line 3: Property Font.Size does not exist on TTestFont"},
      {Wrap("    Count = 'x'\n"), "Line 3: Invalid value for property Count: an integer expected"},
      {Wrap("    Shape = shOval\n"), "Line 3: Invalid value for property Shape: a member of TShape expected"},
      {Wrap("    Options = [opAnimate, opFast]\n"),
       "Line 3: Invalid value for property Options: opFast is no member of TOption"},
      {Wrap("    OnChange = Missing\n"), "Line 3: Method Missing for OnChange not found on TTestRoot"},
      {Wrap("    OnChange = WrongKind\n"), "Line 3: Method WrongKind does not fit event OnChange"},
      {Wrap("    Buddy = Nobody\n"), "Line 3: Component Nobody for Buddy not found"},
      {Wrap("    Caption = 'open\n"), "Line 3: Unterminated string"},
      {Wrap("    Count 3\n"), "Line 3: '=' expected"},
      {Wrap("    Count = 12abc\n"), "Line 3: Invalid number '12a'"},
      {Wrap("    Data = { ABC }\n"), "Line 3: Odd number of hexadecimal digits in binary data"},
      {"object Root: TTestRoot\n  Count = 1\n", "Line 3: 'end' expected"},
      {"object Root: TStringList\nend\n", "Line 1: Resource of class TStringList cannot be read into a TTestRoot"},
  };
  for (const TErrorCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TTestRoot Root(nullptr);
    try {
      ReadComponentFromText(C.Text, &Root);
      // Adds a failure without leaving the function, so that the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EParserError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    // The loading state must be over after a failed read as well, not just after a complete one.
    EXPECT_FALSE(Root.ComponentStateHas(csLoading));
  }
}

TEST(FormResource, RegisteredResourcesAreFoundByClassName) {
  RegisterFormResource("TTestRoot", NestedForm);
  // The class name is found whatever its case.
  EXPECT_EQ(FindFormResource("ttestroot"), NestedForm);
  TTestRoot Root(nullptr);
  EXPECT_TRUE(InitComponentFromResource(&Root));
  EXPECT_NE(Root.Knob, nullptr);
  TItem Plain(nullptr);
  // No resource was registered for TItem, which is reported by the return value and not by an
  // exception.
  EXPECT_FALSE(InitComponentFromResource(&Plain));
}

} // namespace
