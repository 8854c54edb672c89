// The arguments of one command, taken in order; bad values raise EUsageError.
#pragma once

#include <string>
#include <vector>

class TCommandLine {
 public:
  explicit TCommandLine(std::vector<std::string> Arguments) : FArguments(std::move(Arguments)) {}

  bool Done() const { return FNext >= FArguments.size(); }
  const std::string& Take() { return FArguments[FNext++]; }
  // The value after Option.
  const std::string& Value(const std::string& Option);
  int IntValue(const std::string& Option, int Min, int Max);
  double NumberValue(const std::string& Option, double Min, double Max);

 private:
  std::vector<std::string> FArguments;
  size_t FNext = 0;
};

bool IsOption(const std::string& Argument);
