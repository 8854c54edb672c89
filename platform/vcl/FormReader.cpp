// Reading a text form into components: children created by class name, properties set through
// the published registry, fields and events bound on the root, references fixed up at the end.
#include "platform/vcl/FormResource.h"

#include <map>

#include "platform/vcl/Streams.h"

// Turns the parsed tree into live components under a given root. ReadRootComponent drives it:
// ReadObject sets a node's properties and then calls ReadChild for nested nodes, which finds or
// creates the component and goes back to ReadObject. AssignValue converts values by property kind
// but queues component references in FFixups, since their target may come later in the text;
// ResolveFixups sets them once the tree is done, and the Loaded calls follow.
// InitComponentFromResource repeats the whole run for each registered text along the class chain.
TReader::TReader(const String& Text, TComponent* Root) : FTree(ParseFormText(Text)), FRoot(Root) {}

TReader::~TReader() = default;

void TReader::Fail(int Line, const String& Msg) { throw EParserError(Format("Line %d: %s", Line, Msg.c_str()), Line); }

// Walks from C up through its ancestors; a null C gives false. The direction matters for the root:
// a TChild instance may read a text written for its ancestor TBase, not the reverse.
static bool ClassChainHas(TClass C, const String& Name) {
  for (; C; C = C->ClassParent())
    if (SameText(C->ClassName(), Name)) return true;
  return false;
}

void TReader::ReadRootComponent() {
  if (!ClassChainHas(FRoot->ClassType(), FTree.ClassName))
    Fail(FTree.Line, Format("Resource of class %s cannot be read into a %s", FTree.ClassName.c_str(),
                            FRoot->ClassName().c_str()));
  // Takes the loading state off the listed components if anything below throws. On success FLoaded
  // is emptied first, so the destructor then has nothing to do.
  struct TLoadingGuard {
    std::vector<TComponent*>& List;
    ~TLoadingGuard() {
      for (TComponent* C : List) C->SetLoadingState(false);
    }
  } Guard{FLoaded};
  FLoaded.push_back(FRoot);
  FRoot->SetLoadingState(true);
  if (!FTree.Name.empty() && FRoot->Name().empty()) FRoot->SetName(FTree.Name);
  ReadObject(FTree, FRoot);
  // Must follow the full tree walk, when the components of the text exist, and precede Loaded, so
  // that handlers see their references set.
  ResolveFixups();
  std::vector<TComponent*> Loaded = FLoaded;
  // Loaded runs with csLoading still set, as handlers may look at it; TComponent::Loaded clears it.
  for (TComponent* C : Loaded) {
    C->SetLoadingState(true);
    C->Loaded();
    C->SetLoadingState(false);
  }
  FLoaded.clear();
}

void TReader::ReadObject(const TFormObject& Node, TComponent* Instance) {
  for (const TFormProperty& P : Node.Properties) ReadProperty(Instance, P);
  for (const TFormObject& Child : Node.Children) ReadChild(Child, Instance);
}

void TReader::ReadChild(const TFormObject& Node, TComponent* Parent) {
  // A component already present under that name, for instance from an ancestor's resource, is
  // updated in place instead of created a second time. Unnamed nodes always create one.
  TComponent* C = Node.Name.empty() ? nullptr : FRoot->FindComponent(Node.Name);
  if (C && !ClassChainHas(C->ClassType(), Node.ClassName))
    Fail(Node.Line, Format("Component %s is a %s, not a %s", Node.Name.c_str(), C->ClassName().c_str(), Node.ClassName.c_str()));
  if (!C) {
    TClass K = FindClass(Node.ClassName);
    if (!K || !K->Factory) Fail(Node.Line, Format("Class %s not found", Node.ClassName.c_str()));
    // The root is passed as owner at any nesting depth, so the FindComponent calls on the root can
    // find the child by name.
    C = K->Factory(FRoot);
    try {
      C->SetName(Node.Name);
    } catch (const EComponentError& E) {
      // Not in FLoaded yet, so deleting here leaves no dangling entry for the guard.
      delete C;
      Fail(Node.Line, E.what());
    }
  }
  FLoaded.push_back(C);
  C->SetLoadingState(true);
  if (const TFieldInfo* F = FRoot->ClassType()->FindField(Node.Name)) {
    if (!C->InheritsFrom(F->FieldClass))
      Fail(Node.Line, Format("Field %s needs a %s, not a %s", Node.Name.c_str(), F->FieldClass->ClassName().c_str(),
                             C->ClassName().c_str()));
    F->Set(FRoot, C);
  }
  if (Parent != FRoot || C->HasParent()) C->SetParentComponent(Parent);
  ReadObject(Node, C);
}

void TReader::ReadProperty(TComponent* Instance, const TFormProperty& F) {
  // Walk a nested path ("QuickFont.Name") through published sub-objects.
  TPersistent* Target = Instance;
  String Path = F.Path;
  size_t Dot;
  // For QuickFont.Name the first round looks up QuickFont, moves Target to that object and leaves
  // Path as Name. Each step but the last must be a tkClass property holding an object.
  while ((Dot = Path.find('.')) != String::npos) {
    String Head = Path.substr(0, Dot);
    const TPropInfo* P = Target->ClassType()->FindProp(Head);
    if (!P || P->Kind != tkClass)
      Fail(F.Line, Format("Property %s does not exist on %s", F.Path.c_str(), Target->ClassName().c_str()));
    TPersistent* Sub = P->GetObject(Target);
    if (!Sub) Fail(F.Line, Format("Property %s has no object to set", F.Path.c_str()));
    Target = Sub;
    Path = Path.substr(Dot + 1);
  }
  if (const TPropInfo* P = Target->ClassType()->FindProp(Path)) {
    AssignValue(Target, *P, F);
    return;
  }
  // Not published, so the target is asked through DefineProperties. It calls back into the Define
  // methods below, and these three fields tell them which name is wanted, where its value is, and
  // whether one matched.
  FDefinedName = Path;
  FDefinedValue = &F.Value;
  FDefinedFound = false;
  try {
    Target->DefineProperties(this);
  } catch (const EParserError&) {
    throw;
  } catch (const std::exception& E) {
    Fail(F.Line, Format("Error reading %s: %s", F.Path.c_str(), E.what()));
  }
  FDefinedName.clear();
  if (!FDefinedFound) Fail(F.Line, Format("Property %s does not exist on %s", F.Path.c_str(), Target->ClassName().c_str()));
}

void TReader::AssignValue(TObject* Target, const TPropInfo& P, const TFormProperty& F) {
  const TFormValue& V = F.Value;
  auto Bad = [&](const char* Expected) {
    Fail(F.Line, Format("Invalid value for property %s: %s expected", F.Path.c_str(), Expected));
  };
  TPropValue Out;
  switch (P.Kind) {
    case tkInteger:
      if (V.Kind == TFormValue::vaInt) Out.Int = V.Int;
      else if (V.Kind == TFormValue::vaIdent && P.Idents && P.Idents->ToInt(V.Str)) Out.Int = *P.Idents->ToInt(V.Str);
      else Bad(P.Idents ? "an integer or a known name" : "an integer");
      break;
    case tkFloat:
      if (V.Kind == TFormValue::vaFloat) Out.Float = V.Float;
      else if (V.Kind == TFormValue::vaInt) Out.Float = double(V.Int);
      else Bad("a number");
      break;
    case tkString:
      if (V.Kind != TFormValue::vaString) Bad("a string");
      Out.Str = V.Str;
      break;
    case tkBoolean:
      if (V.Kind != TFormValue::vaTrue && V.Kind != TFormValue::vaFalse) Bad("True or False");
      Out.Int = V.Kind == TFormValue::vaTrue;
      break;
    case tkEnumeration: {
      int I = V.Kind == TFormValue::vaIdent ? P.Enum->IndexOf(V.Str) : -1;
      if (I < 0) Bad(Format("a member of %s", P.Enum->TypeName).c_str());
      Out.Int = I;
      break;
    }
    case tkSet: {
      if (V.Kind != TFormValue::vaSet) Bad("a set");
      for (const String& M : V.Set) {
        int I = P.Enum->IndexOf(M);
        if (I < 0) Fail(F.Line, Format("Invalid value for property %s: %s is no member of %s", F.Path.c_str(), M.c_str(), P.Enum->TypeName));
        Out.Int |= int64_t(1) << I;
      }
      break;
    }
    case tkMethod: {
      if (V.Kind != TFormValue::vaIdent) Bad("a method name");
      const TMethodInfo* M = FRoot->ClassType()->FindMethod(V.Str);
      if (!M) Fail(F.Line, Format("Method %s for %s not found on %s", V.Str.c_str(), F.Path.c_str(), FRoot->ClassName().c_str()));
      TMethod Bound = M->Bind(FRoot);
      // Signatures are compared by content, not by address, and a side without one never matches.
      if (!Bound.Signature || !P.Signature || *Bound.Signature != *P.Signature)
        Fail(F.Line, Format("Method %s does not fit event %s", V.Str.c_str(), F.Path.c_str()));
      P.SetMethod(Target, Bound);
      return;
    }
    case tkComponent:
      if (V.Kind != TFormValue::vaIdent) Bad("a component name");
      if (SameText(V.Str, "nil")) P.SetComponent(Target, nullptr);
      else FFixups.push_back({Target, &P, V.Str, F.Line});
      return;
    case tkClass:
      Bad("a nested property (Name.Sub = value)");
  }
  try {
    P.Set(Target, Out);
  } catch (const std::exception& E) {
    Fail(F.Line, Format("Error setting %s: %s", F.Path.c_str(), E.what()));
  }
}

TComponent* TReader::FindReference(const String& Reference) const {
  // Only the first dot splits: Module.Menu looks for Menu inside the component Module, which is
  // the root itself or one found globally.
  size_t Dot = Reference.find('.');
  if (Dot == String::npos) {
    if (SameText(Reference, FRoot->Name())) return FRoot;
    return FRoot->FindComponent(Reference);
  }
  String RootName = Reference.substr(0, Dot), Rest = Reference.substr(Dot + 1);
  TComponent* Other = SameText(RootName, FRoot->Name()) ? FRoot : FindGlobalComponent(RootName);
  return Other ? Other->FindComponent(Rest) : nullptr;
}

void TReader::ResolveFixups() {
  for (const TFixup& F : FFixups) {
    TComponent* Ref = FindReference(F.Reference);
    if (!Ref) Fail(F.Line, Format("Component %s for %s not found", F.Reference.c_str(), F.Prop->Name.c_str()));
    if (!Ref->InheritsFrom(F.Prop->ComponentClass))
      Fail(F.Line, Format("Component %s is a %s; %s needs a %s", F.Reference.c_str(), Ref->ClassName().c_str(),
                          F.Prop->Name.c_str(), F.Prop->ComponentClass->ClassName().c_str()));
    F.Prop->SetComponent(F.Instance, Ref);
  }
  FFixups.clear();
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool) {
  // The target may offer several names in one DefineProperties call; only the first that matches
  // and can read gets the value.
  if (FDefinedFound || !SameText(Name, FDefinedName) || !ReadData) return;
  if (FDefinedValue->Kind != TFormValue::vaBinary)
    Fail(FDefinedValue->Line, Format("Invalid value for property %s: binary data expected", Name.c_str()));
  FDefinedFound = true;
  TMemoryStream S;
  S.WriteBuffer(FDefinedValue->Binary.data(), int64_t(FDefinedValue->Binary.size()));
  // Writing left the position at the end; ReadData has to start at the first byte.
  S.SetPosition(0);
  ReadData(&S);
}

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (FDefinedFound || !SameText(Name, FDefinedName) || !ReadData) return;
  FDefinedFound = true;
  ReadData(this);
}

// --- entry points ----------------------------------------------------------------------------

void ReadComponentFromText(const String& Text, TComponent* Root) {
  TReader R(Text, Root);
  R.ReadRootComponent();
}

TComponent* CreateComponentFromText(const String& Text, TComponent* Owner) {
  TFormObject Tree = ParseFormText(Text);
  TClass K = FindClass(Tree.ClassName);
  if (!K || !K->Factory) throw EParserError(Format("Line %d: Class %s not found", Tree.Line, Tree.ClassName.c_str()), Tree.Line);
  TComponent* Root = K->Factory(Owner);
  try {
    ReadComponentFromText(Text, Root);
  } catch (...) {
    // The caller never receives a root whose reading failed, so it is deleted here.
    delete Root;
    throw;
  }
  return Root;
}

static std::map<String, const char*>& FormResources() {
  // Built on first use, so registrations made during static initialisation work in whatever order
  // the units start.
  static std::map<String, const char*> Resources;
  return Resources;
}

// Upper-casing the key here and in FindFormResource makes lookup ignore case. Just the pointer is
// stored, so Text must stay valid; registering a class again replaces it.
void RegisterFormResource(const String& ClassName, const char* Text) { FormResources()[UpperCase(ClassName)] = Text; }

const char* FindFormResource(const String& ClassName) {
  auto It = FormResources().find(UpperCase(ClassName));
  return It == FormResources().end() ? nullptr : It->second;
}

bool InitComponentFromResource(TComponent* Root) {
  std::vector<const char*> Texts;
  // The walk goes from the class up, and inserting at the front reverses it: TDerived then TBase
  // is applied as TBase, TDerived, letting the derived text override values.
  for (TClass K = Root->ClassType(); K; K = K->ClassParent())
    if (const char* T = FindFormResource(K->ClassName())) Texts.insert(Texts.begin(), T);
  for (const char* T : Texts) ReadComponentFromText(T, Root);
  return !Texts.empty();
}
