/*
 * Hands out a command's arguments one at a time and turns option values into range-checked
 * numbers. IntValue and NumberValue both fetch their text through Value, so a missing value,
 * malformed text and a number outside the limits all end as EUsageError.
 */
#include "host/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "host/HostError.h"

namespace {

// std::to_string writes six decimals, so trailing zeros are cut and then a bare point: 0.5 goes
// from 0.500000 to 0.5, and 10 from 10.000000 to 10. The point stops the cut, which keeps the zero
// of 10.
std::string OutOfRange(const std::string& Option, const std::string& Text, double Min, double Max) {
  auto Format = [](double X) {
    std::string S = std::to_string(X);
    S.erase(S.find_last_not_of('0') + 1);
    if (S.back() == '.') S.pop_back();
    return S;
  };
  return "option " + Option + ": \"" + Text + "\" is not a number in " + Format(Min) + ".." + Format(Max);
}

}  // namespace

// A lone "-" is not an option, but a negative number such as -5 counts as one.
bool IsOption(const std::string& Argument) { return Argument.size() > 1 && Argument[0] == '-'; }

const std::string& TCommandLine::Value(const std::string& Option) {
  if (Done()) throw EUsageError("option " + Option + " needs a value");
  return Take();
}

int TCommandLine::IntValue(const std::string& Option, int Min, int Max) {
  const std::string& Text = Value(Option);
  int Result = 0;
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Result);
  // End must reach the end of the text, so "12x" fails although 12 was parsed; a number too large
  // for int sets Error.
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Result < Min || Result > Max)
    throw EUsageError(OutOfRange(Option, Text, Min, Max));
  return Result;
}

double TCommandLine::NumberValue(const std::string& Option, double Min, double Max) {
  const std::string& Text = Value(Option);
  char* End = nullptr;
  double Result = std::strtod(Text.c_str(), &End);
  // isfinite turns away "nan", which would pass both range comparisons, as well as "inf".
  if (Text.empty() || *End || !std::isfinite(Result) || Result < Min || Result > Max)
    throw EUsageError(OutOfRange(Option, Text, Min, Max));
  return Result;
}
