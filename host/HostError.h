// The one error type of the substitute host: a message meant for the user, naming the file or
// option at fault.
#pragma once

#include <stdexcept>
#include <string>

class EHostError : public std::runtime_error {
 public:
  explicit EHostError(const std::string& Message) : std::runtime_error(Message) {}
};

// A command line that cannot be understood; the program answers with its usage and exit code 2.
class EUsageError : public EHostError {
 public:
  using EHostError::EHostError;
};
