// Parser of the text form format into a tree of objects and properties.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/vcl/FormResource.h"

namespace {

// Recursive descent directly over the characters of FText, with no separate token pass. ParseRoot
// starts ParseObject, which calls itself for nested objects and ParseValue for what follows an
// '='; ParseValue hands strings, numbers and binary blocks to their own methods. They share FPos
// and FLine, so a method must leave FPos just past what it consumed. Errors go through Fail, which
// throws with the current FLine, so no partial tree is returned.
class TFormParser {
public:
  explicit TFormParser(const String& Text) : FText(Text) {}

  TFormObject ParseRoot() {
    SkipBlanks();
    TFormObject Root = ParseObject();
    SkipBlanks();
    if (FPos < FText.size()) Fail("Text after the last 'end'");
    return Root;
  }

private:
  [[noreturn]] void Fail(const String& Msg) { throw EParserError(Format("Line %d: %s", FLine, Msg.c_str()), FLine); }

  // Newlines are counted here alone, so other loops must not step over a '\n' or the line numbers
  // in errors drift. The comment branch stops in front of the newline and leaves it to the next
  // round.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char C = FText[FPos];
      if (C == '\n') ++FLine, ++FPos;
      else if (C == ' ' || C == '\t' || C == '\r') ++FPos;
      else if (C == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else break;
    }
  }

  bool AtEnd() const { return FPos >= FText.size(); }
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
  // The cast matters for bytes of UTF-8 text above 127: where char is signed they would be
  // negative, which isalpha does not accept.
  static bool IsIdentStart(char C) { return std::isalpha(static_cast<unsigned char>(C)) || C == '_'; }
  static bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

  // An identifier, with dots when Dotted ("QuickFont.Name", "Module.Menu").
  String Ident(bool Dotted) {
    SkipBlanks();
    if (!IsIdentStart(Peek())) Fail("Identifier expected");
    size_t B = FPos;
    // A dot is taken only when an identifier start follows it: Font.Name is read whole, while
    // Font.5 stops before the dot.
    while (!AtEnd() && (IsIdentChar(Peek()) || (Dotted && Peek() == '.' && FPos + 1 < FText.size() && IsIdentStart(FText[FPos + 1]))))
      ++FPos;
    return FText.substr(B, FPos - B);
  }

  void Expect(char C, const char* What) {
    SkipBlanks();
    if (Peek() != C) Fail(Format("'%s' expected", What));
    ++FPos;
  }

  TFormObject ParseObject() {
    TFormObject Obj;
    Obj.Line = FLine;
    String Keyword = Ident(false);
    if (!SameText(Keyword, "object") && !SameText(Keyword, "inherited") && !SameText(Keyword, "inline"))
      Fail("'object' expected");
    Obj.Name = Ident(false);
    SkipBlanks();
    if (Peek() == ':') {
      ++FPos;
      Obj.ClassName = Ident(false);
    } else {
      // "object TClass" without a name.
      Obj.ClassName = Obj.Name;
      Obj.Name.clear();
    }
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'end' expected");
      // Kept so that a nested object can be read again from its keyword, which ParseObject expects
      // to see itself.
      size_t Save = FPos;
      int SaveLine = FLine;
      String Word = Ident(true);
      if (SameText(Word, "end")) return Obj;
      if (SameText(Word, "object") || SameText(Word, "inherited") || SameText(Word, "inline")) {
        FPos = Save;
        FLine = SaveLine;
        Obj.Children.push_back(ParseObject());
        continue;
      }
      TFormProperty P;
      P.Path = Word;
      P.Line = SaveLine;
      Expect('=', "=");
      P.Value = ParseValue();
      Obj.Properties.push_back(std::move(P));
    }
  }

  // The first character alone picks the kind, and each branch starts with FPos still on it. Lists
  // call back into this method for their items and may therefore nest.
  TFormValue ParseValue() {
    SkipBlanks();
    TFormValue V;
    V.Line = FLine;
    char C = Peek();
    if (C == '\'' || C == '#') {
      V.Kind = TFormValue::vaString;
      V.Str = ParseString();
    } else if (C == '[') {
      V.Kind = TFormValue::vaSet;
      ++FPos;
      SkipBlanks();
      // An empty set skips the loop, and a comma directly before ']' is accepted. At the end of
      // the text Ident fails, so the loop cannot run on.
      while (Peek() != ']') {
        V.Set.push_back(Ident(false));
        SkipBlanks();
        if (Peek() == ',') ++FPos, SkipBlanks();
        else if (Peek() != ']') Fail("',' or ']' expected");
      }
      ++FPos;
    } else if (C == '{') {
      V.Kind = TFormValue::vaBinary;
      ParseBinary(V.Binary);
    } else if (C == '(') {
      V.Kind = TFormValue::vaList;
      ++FPos;
      for (;;) {
        SkipBlanks();
        if (AtEnd()) Fail("')' expected");
        if (Peek() == ')') break;
        // Items are separated by blanks, not commas: ('a' 'b') gives two strings, ('a' + 'b') one.
        V.List.push_back(ParseValue());
      }
      ++FPos;
    } else if (std::isdigit(static_cast<unsigned char>(C)) || C == '-' || C == '+' || C == '$') {
      ParseNumber(V);
    } else if (IsIdentStart(C)) {
      V.Str = Ident(true);
      V.Kind = SameText(V.Str, "True") ? TFormValue::vaTrue
             : SameText(V.Str, "False") ? TFormValue::vaFalse : TFormValue::vaIdent;
    } else {
      Fail("Value expected");
    }
    return V;
  }

  // Appends quoted pieces and # codes until neither follows: 'It''s'#33 gives It's! because the
  // doubled quote stands for one and code 33 is '!'.
  String ParseString() {
    String S;
    for (;;) {
      char C = Peek();
      if (C == '\'') {
        ++FPos;
        for (;;) {
          if (AtEnd() || Peek() == '\n') Fail("Unterminated string");
          if (Peek() == '\'') {
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') { S += '\''; FPos += 2; continue; }
            ++FPos;
            break;
          }
          S += FText[FPos++];
        }
      } else if (C == '#') {
        ++FPos;
        bool Hex = Peek() == '$';
        if (Hex) ++FPos;
        size_t B = FPos;
        while (!AtEnd() && (Hex ? std::isxdigit(static_cast<unsigned char>(Peek())) : std::isdigit(static_cast<unsigned char>(Peek())))) ++FPos;
        if (B == FPos) Fail("Character code expected after '#'");
        unsigned long Code = std::strtoul(FText.substr(B, FPos - B).c_str(), nullptr, Hex ? 16 : 10);
        if (Code > 0x10FFFF) Fail("Character code out of range");
        AppendUtf8(S, char32_t(Code));
      } else {
        // A "+" joins string pieces across lines.
        size_t Save = FPos;
        int SaveLine = FLine;
        SkipBlanks();
        if (Peek() == '+') {
          ++FPos;
          SkipBlanks();
          if (Peek() == '\'' || Peek() == '#') continue;
          Fail("String expected after '+'");
        }
        FPos = Save;
        FLine = SaveLine;
        return S;
      }
    }
  }

  void ParseNumber(TFormValue& V) {
    size_t B = FPos;
    bool Negative = false;
    if (Peek() == '-' || Peek() == '+') Negative = FText[FPos++] == '-';
    if (Peek() == '$') {
      ++FPos;
      size_t H = FPos;
      while (!AtEnd() && std::isxdigit(static_cast<unsigned char>(Peek()))) ++FPos;
      if (H == FPos) Fail("Hexadecimal digits expected");
      uint64_t U = std::strtoull(FText.substr(H, FPos - H).c_str(), nullptr, 16);
      V.Kind = TFormValue::vaInt;
      V.Int = Negative ? -int64_t(U) : int64_t(U);
      return;
    }
    while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) ++FPos;
    bool IsFloat = false;
    if (Peek() == '.' && FPos + 1 < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos + 1]))) {
      IsFloat = true;
      ++FPos;
      while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) ++FPos;
    }
    // An 'e' without digits after it is left unread, so 12e ends in the 'Invalid number' error
    // further down instead of being cut to 12.
    if (Peek() == 'e' || Peek() == 'E') {
      size_t E = FPos + 1;
      if (E < FText.size() && (FText[E] == '-' || FText[E] == '+')) ++E;
      if (E < FText.size() && std::isdigit(static_cast<unsigned char>(FText[E]))) {
        IsFloat = true;
        FPos = E;
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(Peek()))) ++FPos;
      }
    }
    String T = FText.substr(B, FPos - B);
    if (T == "-" || T == "+" || T.empty()) Fail("Number expected");
    if (!AtEnd() && IsIdentChar(Peek())) Fail(Format("Invalid number '%s%c'", T.c_str(), Peek()));
    if (IsFloat) {
      V.Kind = TFormValue::vaFloat;
      V.Float = std::strtod(T.c_str(), nullptr);
    } else {
      V.Kind = TFormValue::vaInt;
      // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
      // reject a good number.
      errno = 0;
      V.Int = std::strtoll(T.c_str(), nullptr, 10);
      if (errno == ERANGE) Fail(Format("Number out of range: %s", T.c_str()));
    }
  }

  void ParseBinary(std::vector<uint8_t>& Out) {
    ++FPos;
    // Counts digits over the whole block, since blanks may split a byte: 0 then A gives 0, then 0
    // * 16 + 10 = 10, stored at the second digit. An odd total would leave half a byte and is
    // refused after the loop.
    int Nibbles = 0;
    uint8_t Byte = 0;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Fail("'}' expected");
      char C = Peek();
      if (C == '}') break;
      if (!std::isxdigit(static_cast<unsigned char>(C))) Fail("Hexadecimal digit expected in binary data");
      int D = std::isdigit(static_cast<unsigned char>(C)) ? C - '0' : std::tolower(C) - 'a' + 10;
      Byte = uint8_t((Byte << 4) | D);
      if (++Nibbles % 2 == 0) Out.push_back(Byte), Byte = 0;
      ++FPos;
    }
    if (Nibbles % 2) Fail("Odd number of hexadecimal digits in binary data");
    ++FPos;
  }

  // Held by reference, so the text must outlive the parser; ParseFormText uses it within one call.
  const String& FText;
  size_t FPos = 0;
  int FLine = 1;
};

} // namespace

TFormObject ParseFormText(const String& Text) { return TFormParser(Text).ParseRoot(); }
