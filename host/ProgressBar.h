// A one-line progress bar on standard error, drawn only when standard error is a terminal.
#pragma once

#include <string>

class TProgressBar {
 public:
  explicit TProgressBar(std::string Caption);
  ~TProgressBar();
  // Fraction 0..1; the line is redrawn only when the shown percentage changes.
  void Update(double Fraction);
  // Ends the line.
  void Finish();

 private:
  std::string FCaption;
  bool FEnabled;
  int FShown = -1;
};
