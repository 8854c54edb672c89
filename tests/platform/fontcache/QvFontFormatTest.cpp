/*
 * Compiles a small two-glyph source text into a font, writes the font to bytes and reads it back,
 * then gives the parser and the reader broken input. The source text below serves both the round
 * trip and the damage test, so a change to it also changes the counts expected in the first test.
 */
#include <gtest/gtest.h>

#include "platform/fontcache/QvFontFormat.h"

namespace {

// The raw string opens with a line break, so the parser meets an empty line before the font
// header. That line and the text after # must add nothing to the font.
const char* Source = R"(
font em 1000 ascent 800 descent 200 line 1250 cap 700
glyph F063 advance 900   # sine
  stroke 70
  M 100 450
  C 233 50 367 50 500 450
end
glyph 'a'
  fill
  E 500 450 140 140
  Z
end
)";

TEST(QvFontFormat, SourceCompilesAndReadsBack) {
  TQvFont Font;
  std::string Error;
  ASSERT_TRUE(ParseQvSource(Source, Font, Error)) << Error;
  ASSERT_EQ(Font.Glyphs.size(), 2u);
  EXPECT_EQ(Font.Glyphs[0].Code, 0xF063u);
  EXPECT_FLOAT_EQ(Font.Glyphs[0].Advance, 900);
  EXPECT_EQ(Font.Glyphs[1].Code, uint32_t('a'));
  EXPECT_FLOAT_EQ(Font.Glyphs[1].Advance, 1000);  // the em when not given
  EXPECT_EQ(std::string(Font.Glyphs[0].Commands.begin(), Font.Glyphs[0].Commands.end()), "SMC");
  // Values is one flat list for the whole glyph: stroke takes 1 number, M takes 2 and C takes 6,
  // so 9 in all.
  EXPECT_EQ(Font.Glyphs[0].Values.size(), 1u + 2u + 6u);

  TQvFont Back;
  ASSERT_TRUE(ReadQvFont(WriteQvFont(Font), Back));
  ASSERT_EQ(Back.Glyphs.size(), 2u);
  EXPECT_EQ(Back.Glyphs[0].Values, Font.Glyphs[0].Values);
  EXPECT_EQ(Back.Glyphs[1].Commands, Font.Glyphs[1].Commands);
  EXPECT_FLOAT_EQ(Back.LineHeight, 1250);
}

TEST(QvFontFormat, SourceErrorsNameTheLine) {
  struct TCase {
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"glyph F063\n  M 1\nend\n", "line 2: command M needs 2 values"},
      {"glyph F063\n  X 1 2\nend\n", "line 2: unknown command X"},
      {"M 1 2\n", "line 1: command outside a glyph"},
      {"glyph F063\n  M 1 2\n", "the last glyph has no end"},
      {"glyph G1\nend\n", "line 1: bad code point G1"},
      {"glyph F063\n  L 1 2 3\nend\n", "line 2: too many values for L"},
      {"font em 0\n", "line 1: bad font header"},
  };
  // The whole message is compared, so the wording is fixed along with the line number, which
  // counts from 1.
  for (const TCase& C : Cases) {
    TQvFont Font;
    std::string Error;
    EXPECT_FALSE(ParseQvSource(C.Text, Font, Error)) << C.Text;
    EXPECT_EQ(Error, C.Expected) << C.Text;
  }
}

TEST(QvFontFormat, DamagedFilesAreRefused) {
  TQvFont Font;
  std::string Error;
  ASSERT_TRUE(ParseQvSource(Source, Font, Error));
  std::vector<uint8_t> Bytes = WriteQvFont(Font);
  // N runs from the empty file to one byte short of the whole, so a cut at any place must be
  // noticed.
  for (size_t N = 0; N < Bytes.size(); ++N) {
    TQvFont Back;
    EXPECT_FALSE(ReadQvFont(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + ptrdiff_t(N)), Back)) << N;
  }
  // One byte too many is refused as well: the reader has to end exactly at the end of the data.
  std::vector<uint8_t> Longer = Bytes;
  Longer.push_back(0);
  TQvFont Back;
  EXPECT_FALSE(ReadQvFont(Longer, Back));
  std::vector<uint8_t> BadCommand = Bytes;
  // The first command byte of the first glyph follows the 28-byte header and 16 bytes.
  BadCommand[28 + 16] = 'X';
  EXPECT_FALSE(ReadQvFont(BadCommand, Back));
}

}  // namespace
