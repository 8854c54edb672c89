// Writing components as a text form: only stored properties that differ from their defaults.
#include <cmath>
#include <cstdlib>

#include "platform/vcl/FormResource.h"
#include "platform/vcl/Streams.h"

// Walks a component tree and appends its text form to FOut. WriteComponent puts out the object
// line, calls WriteProperties and then itself for the children. WriteProperties turns published
// values into TFormValue through ValueOf and renders them with FormValueText, then calls
// DefineProperties, whose handlers add their lines through the Define methods. Those calls pass no
// prefix or indent, so FPrefix and FIndent carry both and are meant for the time of that call.
static String QuoteString(const String& S) {
  if (S.empty()) return "''";
  String Out;
  bool InQuote = false;
  size_t I = 0;
  while (I < S.size()) {
    char32_t C = NextUtf8(S, I);
    bool Plain = C >= 32 && C < 127;
    // Quotes open and close where plain and coded characters meet: a, newline, b becomes
    // 'a'#10'b'.
    if (Plain != InQuote) {
      Out += '\'';
      InQuote = Plain;
    }
    if (!Plain) Out += C < 128 ? Format("#%u", unsigned(C)) : Format("#$%04X", unsigned(C));
    else if (C == '\'') Out += "''";
    else Out += char(C);
  }
  if (InQuote) Out += '\'';
  return Out;
}

static String FloatText(double V) {
  // Takes the lowest precision that reads back to exactly V, so 0.1 stays 0.1 at the first try.
  // NaN never equals itself and falls through to the last line.
  for (int Precision = 1; Precision <= 17; ++Precision) {
    String T = Format("%.*g", Precision, V);
    if (std::strtod(T.c_str(), nullptr) == V) {
      // Without a dot or exponent the parser would read an integer, so 3 becomes 3.0. The 'n'
      // leaves inf alone.
      if (T.find_first_of(".eEn") == String::npos) T += ".0";
      return T;
    }
  }
  return Format("%.17g", V);
}

String FormValueText(const TFormValue& V, int Indent) {
  switch (V.Kind) {
    case TFormValue::vaInt: return IntToStr(V.Int);
    case TFormValue::vaFloat: return FloatText(V.Float);
    case TFormValue::vaString: return QuoteString(V.Str);
    case TFormValue::vaIdent: return V.Str;
    case TFormValue::vaTrue: return "True";
    case TFormValue::vaFalse: return "False";
    case TFormValue::vaSet: {
      String S = "[";
      for (size_t I = 0; I < V.Set.size(); ++I) S += (I ? ", " : "") + V.Set[I];
      return S + "]";
    }
    case TFormValue::vaBinary: {
      String Pad(size_t(Indent + 2), ' ');
      String S = "{";
      for (size_t I = 0; I < V.Binary.size(); ++I) {
        if (I % 32 == 0) S += "\n" + Pad;
        S += Format("%02X", V.Binary[I]);
      }
      return S + "}";
    }
    case TFormValue::vaList: {
      String Pad(size_t(Indent + 2), ' ');
      String S = "(";
      for (const TFormValue& Item : V.List) S += "\n" + Pad + FormValueText(Item, Indent + 2);
      return S + ")";
    }
  }
  return {};
}

TWriter::TWriter(TComponent* Root) : FRoot(Root) {}

String TWriter::WriteRootComponent() {
  FOut.clear();
  WriteComponent(FRoot, 0);
  return FOut;
}

void TWriter::Line(int Indent, const String& Text) { FOut += String(size_t(Indent), ' ') + Text + "\n"; }

void TWriter::WriteComponent(TComponent* C, int Indent) {
  Line(Indent, "object " + C->Name() + ": " + C->ClassName());
  WriteProperties(C, "", Indent + 2);
  std::vector<TComponent*> Children;
  C->GetChildren(Children, FRoot);
  for (TComponent* Child : Children) WriteComponent(Child, Indent + 2);
  Line(Indent, "end");
}

bool TWriter::ValueOf(TObject* Instance, const TPropInfo& P, TFormValue& V) {
  if (P.Kind == tkMethod) {
    TMethod M = P.GetMethod(Instance);
    // The text holds just a method name, which the reader looks up on the root, so handlers bound
    // to another object are left out.
    if (!M.Assigned() || M.Data != static_cast<void*>(FRoot)) return false;
    V.Kind = TFormValue::vaIdent;
    V.Str = FRoot->ClassType()->MethodName(FRoot, M);
    return !V.Str.empty();
  }
  if (P.Kind == tkComponent) {
    TComponent* Ref = P.GetComponent(Instance);
    if (!Ref) return false;
    V.Kind = TFormValue::vaIdent;
    // Names inside the root stay plain; a component with another owner gets Owner.Name, which
    // FindReference splits again at the dot.
    if (Ref == FRoot || Ref->Owner() == FRoot) V.Str = Ref->Name();
    else if (Ref->Owner()) V.Str = Ref->Owner()->Name() + "." + Ref->Name();
    else V.Str = Ref->Name();
    return !V.Str.empty();
  }
  TPropValue Cur = P.Get(Instance);
  if (P.DefaultValue && Cur == *P.DefaultValue) return false;
  // With no declared default an empty string is left out, but one with a non-empty default is
  // written as '', or reading would leave that default in place.
  if (!P.DefaultValue && P.Kind == tkString && Cur.Str.empty()) return false;
  switch (P.Kind) {
    case tkInteger:
      if (const String* Name = P.Idents ? P.Idents->ToIdent(Cur.Int) : nullptr) {
        V.Kind = TFormValue::vaIdent;
        V.Str = *Name;
      } else {
        V.Kind = TFormValue::vaInt;
        V.Int = Cur.Int;
      }
      return true;
    case tkFloat: V.Kind = TFormValue::vaFloat; V.Float = Cur.Float; return true;
    case tkString: V.Kind = TFormValue::vaString; V.Str = Cur.Str; return true;
    case tkBoolean: V.Kind = Cur.Int ? TFormValue::vaTrue : TFormValue::vaFalse; return true;
    case tkEnumeration:
      if (Cur.Int < 0 || size_t(Cur.Int) >= P.Enum->Names.size()) return false;
      V.Kind = TFormValue::vaIdent;
      V.Str = P.Enum->Names[size_t(Cur.Int)];
      return true;
    case tkSet:
      V.Kind = TFormValue::vaSet;
      // Reverse of the reader's bit mask: 5 has bits 0 and 2 set and gives the names at 0 and 2.
      // The limit of 64 keeps the shift within the width of the mask.
      for (size_t I = 0; I < P.Enum->Names.size() && I < 64; ++I)
        if (uint64_t(Cur.Int) & (uint64_t(1) << I)) V.Set.push_back(P.Enum->Names[I]);
      return true;
    default: return false;
  }
}

void TWriter::WriteProperties(TPersistent* Instance, const String& Prefix, int Indent) {
  for (const TPropInfo* P : Instance->ClassType()->AllProps()) {
    if (!P->IsStored(Instance)) continue;
    if (P->Kind == tkClass) {
      TPersistent* Sub = P->GetObject(Instance);
      // A component owned elsewhere is a reference, not a sub-object.
      auto* SubComponent = dynamic_cast<TComponent*>(Sub);
      // A component with no owner, or owned by Instance, is still written in place under the
      // longer prefix; a null object writes nothing.
      if (Sub && !(SubComponent && SubComponent->Owner() && SubComponent->Owner() != Instance))
        WriteProperties(Sub, Prefix + P->Name + ".", Indent);
      continue;
    }
    TFormValue V;
    if (ValueOf(Instance, *P, V)) Line(Indent, Prefix + P->Name + " = " + FormValueText(V, Indent));
  }
  // Put back afterwards, so a handler that ends up in WriteProperties again finds its own prefix
  // and indent on return.
  String SavePrefix = FPrefix;
  int SaveIndent = FIndent;
  FPrefix = Prefix;
  FIndent = Indent;
  Instance->DefineProperties(this);
  FPrefix = SavePrefix;
  FIndent = SaveIndent;
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream S;
  WriteData(&S);
  TFormValue V;
  V.Kind = TFormValue::vaBinary;
  auto* Bytes = static_cast<const uint8_t*>(S.Memory());
  V.Binary.assign(Bytes, Bytes + S.Size());
  Line(FIndent, FPrefix + Name + " = " + FormValueText(V, FIndent));
}

void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  // Leaves the line open: the handler must call WriteValue once, which adds the value and the
  // newline.
  FOut += String(size_t(FIndent), ' ') + FPrefix + Name + " = ";
  WriteData(this);
}

void TWriter::WriteValue(const TFormValue& Value) { FOut += FormValueText(Value, FIndent) + "\n"; }

String WriteComponentToText(TComponent* Root) { return TWriter(Root).WriteRootComponent(); }
