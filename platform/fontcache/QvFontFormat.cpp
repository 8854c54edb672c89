/*
 * Moves the icon font between its readable text, the TQvFont in memory and the binary file. The
 * text parser and the binary reader both fill a TQvFont, and the writer turns one into bytes. The
 * command arities tie them together: the parser uses them to know how many numbers to take, the
 * reader to check that command bytes and values agree. Drawing code can then walk both lists in
 * step without checking bounds.
 */
#include "platform/fontcache/QvFontFormat.h"

#include <cstring>
#include <sstream>

// A new command needs a case here, or the parser and the reader both refuse it.
int QvCommandArity(uint8_t Command) {
  switch (Command) {
    case qvFill: case qvClose: return 0;
    case qvStroke: return 1;
    case qvMoveTo: case qvLineTo: return 2;
    case qvQuadTo: case qvEllipse: return 4;
    case qvCubicTo: return 6;
    case qvArcTo: return 7;
    default: return -1;
  }
}

namespace {

// The quoted form holds exactly one byte, so 'a' gives 0x61 and characters beyond ASCII need the
// hexadecimal form. There the whole word must be digits that strtoul accepts, up to 10FFFF.
bool ParseCode(const std::string& Word, uint32_t& Code) {
  if (Word.size() == 3 && Word[0] == '\'' && Word[2] == '\'') {
    Code = uint8_t(Word[1]);
    return true;
  }
  char* End = nullptr;
  unsigned long V = std::strtoul(Word.c_str(), &End, 16);
  if (Word.empty() || *End != 0 || V > 0x10FFFF) return false;
  Code = uint32_t(V);
  return true;
}

uint8_t CommandOf(const std::string& Word) {
  if (Word == "fill") return qvFill;
  if (Word == "stroke") return qvStroke;
  // The letters F and S are refused because the text form spells these two out as words. 0 can
  // stand for "unknown" since no command has that value.
  if (Word.size() == 1 && QvCommandArity(uint8_t(Word[0])) >= 0 && Word[0] != 'F' && Word[0] != 'S')
    return uint8_t(Word[0]);
  return 0;
}

bool ParseHeader(std::istringstream& In, TQvFont& Font) {
  std::string Key;
  float V;
  while (In >> Key >> V) {
    if (Key == "em") Font.Em = V;
    else if (Key == "ascent") Font.Ascent = V;
    else if (Key == "descent") Font.Descent = V;
    else if (Key == "line") Font.LineHeight = V;
    else if (Key == "cap") Font.CapHeight = V;
    else return false;
  }
  // Em must be above 0 because the renderer divides the font height by it.
  return In.eof() && Font.Em > 0;
}

void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  // Shifting gives little-endian bytes on every host: 0x0102 is written as 02 01 00 00.
  for (int I = 0; I < 4; ++I) Out.push_back(uint8_t(V >> (8 * I)));
}
void PutFloat(std::vector<uint8_t>& Out, float V) {
  uint32_t U;
  std::memcpy(&U, &V, 4);
  Put32(Out, U);
}

// Pos must not pass the end of Bytes, or the unsigned subtraction in Get32 would wrap. A read that
// fails leaves Pos where it was.
struct TReader {
  const std::vector<uint8_t>& Bytes;
  size_t Pos = 0;
  bool Get32(uint32_t& V) {
    if (Bytes.size() - Pos < 4) return false;
    V = uint32_t(Bytes[Pos]) | uint32_t(Bytes[Pos + 1]) << 8 | uint32_t(Bytes[Pos + 2]) << 16 |
        uint32_t(Bytes[Pos + 3]) << 24;
    Pos += 4;
    return true;
  }
  bool GetFloat(float& V) {
    uint32_t U;
    if (!Get32(U)) return false;
    std::memcpy(&V, &U, 4);
    return true;
  }
};

}  // namespace

bool ParseQvSource(const std::string& Text, TQvFont& Font, std::string& Error) {
  std::istringstream Lines(Text);
  std::string Line;
  TQvGlyph* Glyph = nullptr;
  for (int No = 1; std::getline(Lines, Line); ++No) {
    Line = Line.substr(0, Line.find('#'));
    std::istringstream In(Line);
    std::string Word;
    if (!(In >> Word)) continue;
    auto Fail = [&](const std::string& What) {
      Error = "line " + std::to_string(No) + ": " + What;
      return false;
    };
    if (Word == "font") {
      if (!ParseHeader(In, Font)) return Fail("bad font header");
    } else if (Word == "glyph") {
      std::string CodeWord, Key;
      // The default advance is the em known at this point, so the font line has to come before
      // glyphs that rely on it.
      float Advance = Font.Em;
      if (Glyph || !(In >> CodeWord)) return Fail("glyph without a code, or inside a glyph");
      TQvGlyph G;
      if (!ParseCode(CodeWord, G.Code)) return Fail("bad code point " + CodeWord);
      if (In >> Key && !(Key == "advance" && In >> Advance)) return Fail("bad glyph header");
      G.Advance = Advance;
      Font.Glyphs.push_back(std::move(G));
      // The pointer stays valid because no other glyph can be appended until "end" has cleared it.
      Glyph = &Font.Glyphs.back();
    } else if (Word == "end") {
      if (!Glyph) return Fail("end outside a glyph");
      Glyph = nullptr;
    } else {
      uint8_t C = CommandOf(Word);
      if (!C) return Fail("unknown command " + Word);
      if (!Glyph) return Fail("command outside a glyph");
      Glyph->Commands.push_back(C);
      for (int I = 0; I < QvCommandArity(C); ++I) {
        float V;
        if (!(In >> V)) return Fail("command " + Word + " needs " + std::to_string(QvCommandArity(C)) + " values");
        Glyph->Values.push_back(V);
      }
      if (In >> Word) return Fail("too many values for " + std::string(1, char(C)));
    }
  }
  if (Glyph) {
    Error = "the last glyph has no end";
    return false;
  }
  return true;
}

std::vector<uint8_t> WriteQvFont(const TQvFont& Font) {
  std::vector<uint8_t> Out{'Q', 'V', 'F', '1'};
  for (float V : {Font.Em, Font.Ascent, Font.Descent, Font.LineHeight, Font.CapHeight}) PutFloat(Out, V);
  Put32(Out, uint32_t(Font.Glyphs.size()));
  for (const TQvGlyph& G : Font.Glyphs) {
    Put32(Out, G.Code);
    PutFloat(Out, G.Advance);
    Put32(Out, uint32_t(G.Commands.size()));
    Put32(Out, uint32_t(G.Values.size()));
    Out.insert(Out.end(), G.Commands.begin(), G.Commands.end());
    // Zero bytes fill up to a multiple of four: 5 commands get 3 of them, 8 get none.
    Out.resize(Out.size() + (4 - G.Commands.size() % 4) % 4, 0);
    for (float V : G.Values) PutFloat(Out, V);
  }
  return Out;
}

// When the answer is false, Font may already be partly overwritten.
bool ReadQvFont(const std::vector<uint8_t>& Bytes, TQvFont& Font) {
  if (Bytes.size() < 4 || std::memcmp(Bytes.data(), "QVF1", 4) != 0) return false;
  TReader R{Bytes, 4};
  uint32_t Count;
  if (!(R.GetFloat(Font.Em) && R.GetFloat(Font.Ascent) && R.GetFloat(Font.Descent) &&
        R.GetFloat(Font.LineHeight) && R.GetFloat(Font.CapHeight) && R.Get32(Count)))
    return false;
  // A glyph takes at least 16 bytes, so a count above the file size cannot be true and must not
  // lead to a huge allocation. The negated test refuses a NaN em as well.
  if (!(Font.Em > 0) || Count > Bytes.size()) return false;
  Font.Glyphs.assign(Count, {});
  for (TQvGlyph& G : Font.Glyphs) {
    uint32_t NCommands, NValues;
    if (!(R.Get32(G.Code) && R.GetFloat(G.Advance) && R.Get32(NCommands) && R.Get32(NValues)))
      return false;
    size_t Padded = (size_t(NCommands) + 3) / 4 * 4;
    // The first test keeps the second subtraction from wrapping, and dividing the rest by 4 avoids
    // multiplying a count taken from the file. The float reads below therefore cannot fail.
    if (Bytes.size() - R.Pos < Padded || (Bytes.size() - R.Pos - Padded) / 4 < NValues) return false;
    G.Commands.assign(Bytes.begin() + R.Pos, Bytes.begin() + R.Pos + NCommands);
    R.Pos += Padded;
    G.Values.resize(NValues);
    for (float& V : G.Values) R.GetFloat(V);
    size_t Needed = 0;
    for (uint8_t C : G.Commands) {
      int A = QvCommandArity(C);
      if (A < 0) return false;
      Needed += size_t(A);
    }
    // Too few values would send the renderer past the end of the list, as it advances by arity
    // alone.
    if (Needed != NValues) return false;
  }
  // Bytes left over after the last glyph also make the file malformed.
  return R.Pos == Bytes.size();
}
