// Form resources: the text form format, read into components and written back.
//
//   object SynthForm: TSynthEditorForm
//     Caption = 'SynthForm'
//     Color = 7235677
//     QuickFont.Name = 'OpenSans-CondLight'
//     Options = [seAnimate, seEndless]
//     OnCreate = FormCreate
//     object Knob: TVectorWheel ... end
//   end
//
// Values: integers (also $hex), floats, 'strings' joined with #codes ('a'#$F09F'b'), True/False,
// identifiers (enumerations, colour and cursor names, component references), sets [a, b] and
// binary data { 0A1B ... }. The reader creates children by registered class name, binds the
// root's published fields by name and events to the root's published methods.
#pragma once

#include "platform/vcl/Classes.h"

// A property value as written in the text.
struct TFormValue {
  enum TKind { vaInt, vaFloat, vaString, vaIdent, vaSet, vaBinary, vaTrue, vaFalse, vaList } Kind = vaInt;
  int64_t Int = 0;
  double Float = 0;
  String Str;                      // string text (UTF-8) or identifier
  std::vector<String> Set;         // set members
  std::vector<uint8_t> Binary;
  std::vector<TFormValue> List;    // ( item item ... )
  int Line = 0;
};

struct TFormProperty {
  String Path;
  TFormValue Value;
  int Line = 0;
};
struct TFormObject {
  String Name;
  String ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};
// Parses the text form; malformed text raises EParserError naming the line.
TFormObject ParseFormText(const String& Text);

class TReader : public TFiler {
  VCL_CLASS(TReader, TFiler)
public:
  TReader(const String& Text, TComponent* Root);
  ~TReader() override;
  // Reads the text's root object into the root given; errors raise EParserError with the line
  // and the property or class concerned.
  void ReadRootComponent();
  TComponent* Root() const { return FRoot; }
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;
  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
  // The value being read by a DefineProperty handler.
  const TFormValue& Value() const { return *FDefinedValue; }

private:
  struct TFixup {
    TObject* Instance;
    const TPropInfo* Prop;
    String Reference;
    int Line;
  };
  void ReadObject(const TFormObject& Node, TComponent* Instance);
  void ReadChild(const TFormObject& Node, TComponent* Parent);
  void ReadProperty(TComponent* Instance, const TFormProperty& P);
  void AssignValue(TObject* Target, const TPropInfo& P, const TFormProperty& F);
  void ResolveFixups();
  TComponent* FindReference(const String& Reference) const;
  [[noreturn]] void Fail(int Line, const String& Msg);
  TFormObject FTree;
  TComponent* FRoot;
  String FDefinedName;
  const TFormValue* FDefinedValue = nullptr;
  bool FDefinedFound = false;
  std::vector<TFixup> FFixups;
  std::vector<TComponent*> FLoaded;
};

class TWriter : public TFiler {
  VCL_CLASS(TWriter, TFiler)
public:
  explicit TWriter(TComponent* Root);
  // The root and its children in the text form format.
  String WriteRootComponent();
  void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData, bool HasData) override;
  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;
  // For DefineProperty handlers: the value of the property being written.
  void WriteValue(const TFormValue& Value);

private:
  void WriteComponent(TComponent* C, int Indent);
  void WriteProperties(TPersistent* Instance, const String& Prefix, int Indent);
  bool ValueOf(TObject* Instance, const TPropInfo& P, TFormValue& V);
  void Line(int Indent, const String& Text);
  TComponent* FRoot;
  String FOut;
  String FPrefix;
  int FIndent = 0;
};

// The text of one value as the writer puts it.
String FormValueText(const TFormValue& Value, int Indent);

// Reads Text into Root (which must have the root object's class or an ancestor of it).
void ReadComponentFromText(const String& Text, TComponent* Root);
// Creates the root object by its registered class name, owned by Owner, and reads it.
TComponent* CreateComponentFromText(const String& Text, TComponent* Owner);
String WriteComponentToText(TComponent* Root);

// Form resources built into the libraries, by the root's class name.
void RegisterFormResource(const String& ClassName, const char* Text);
const char* FindFormResource(const String& ClassName); // nullptr when none
// Reads the resources of Root's class and its ancestors (ancestors first); false when none exists.
bool InitComponentFromResource(TComponent* Root);
