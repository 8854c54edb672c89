/*
 * Checks the texts that show a value as a percentage, a pan position or a pitch offset, with the
 * rounding, sign and plural of each.
 */
#include "plugin/ValueTexts.h"

#include <gtest/gtest.h>

namespace {

struct TTextCase {
  std::string Got;
  const char* Expected;
};

TEST(ValueTexts, FormatsPercentPanAndPitch) {
  // Semitone and cent take an s only beyond 1 in size, so 0 gives "+0 cent".
  const TTextCase Cases[] = {
      {PercentText(64, 128), "50%"},
      {PercentText(0, 128), "0%"},
      {PercentText(1, 128), "1%"},          // 0.78 rounds up
      {PercentText(-64, 64), "-100%"},
      {PercentText(1, 8), "12%"},           // 12.5: tie to even
      {PercentText(3, 8), "38%"},           // 37.5: tie to even
      {PercentText(5, 0), "0%"},            // no division by zero
      {PanText(0), "Centered"},
      {PanText(-32), "50% left"},
      {PanText(64), "100% right"},
      {PanText(2), "3% right"},             // 3.125
      {PitchText(12, puSemitone), "+12 semitones"},
      {PitchText(-1, puSemitone), "-1 semitone"},
      {PitchText(1, puSemitone), "+1 semitone"},
      {PitchText(0, puCent), "+0 cent"},
      {PitchText(-5, puCent), "-5 cents"},
      {PitchText(440, puHertz), "+440 Hz"},
      {PitchText(INT32_MIN, puCent), "-2147483648 cents"},
  };
  for (const TTextCase& C : Cases) EXPECT_EQ(C.Got, C.Expected);
}

TEST(ValueTexts, ExtremePercentsDoNotOverflow) {
  // Times 100, INT32_MAX no longer fits 32 bits, and the magnitude of INT32_MIN doesn't fit even
  // before that, so both need wider arithmetic: 2147483648 x 100 / 64 = 3355443200.
  EXPECT_EQ(PercentText(INT32_MAX, 1), "214748364700%");
  EXPECT_EQ(PanText(INT32_MIN), "3355443200% left");
}

}  // namespace
