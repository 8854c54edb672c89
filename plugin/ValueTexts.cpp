/*
 * Formats parameter values as short hint texts, with percentages rounded to whole numbers.
 */
#include "plugin/ValueTexts.h"

#include "plugin/Rounding.h"

std::string PercentText(int32_t A, int32_t B) {
  if (B == 0) return "0%";
  const double X = double(A) / double(B);
  return std::to_string(RoundToInt64(X * 100)) + "%";
}

std::string PanText(int32_t A) {
  const double X = double(A) / 64;
  const int64_t R = RoundToInt64(X * 100);
  if (R == 0) return "Centered";
  return std::to_string(R < 0 ? -R : R) + "% " + (R < 0 ? "left" : "right");
}

std::string PitchText(int32_t A, int32_t Unit) {
  static const char* const UnitTexts[] = {" semitone", " cent", " Hz"};
  // Widened before negating, since the lowest int32 has no positive counterpart.
  const int64_t Magnitude = A < 0 ? -int64_t(A) : int64_t(A);
  std::string Text = (A >= 0 ? "+" : "") + std::to_string(A);
  if (Unit >= puSemitone && Unit <= puHertz) Text += UnitTexts[Unit];
  // 0, 1 and -1 stay singular, and Hz takes no plural.
  if (Magnitude > 1 && Unit < puHertz) Text += "s";
  return Text;
}
