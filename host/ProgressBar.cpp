/*
 * Redraws one terminal line in place by starting it with a carriage return, and ends it with a
 * newline once.
 */
#include "host/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int BarWidth = 40;
}

TProgressBar::TProgressBar(std::string Caption) : FCaption(std::move(Caption)), FEnabled(isatty(2) == 1) {}

TProgressBar::~TProgressBar() { Finish(); }

void TProgressBar::Update(double Fraction) {
  if (!FEnabled) return;
  int Percent = int(std::clamp(Fraction, 0.0, 1.0) * 100);
  // Frequent calls cost little, as at most one redraw happens per percentage step.
  if (Percent == FShown) return;
  FShown = Percent;
  // At 50 percent, 50 * 40 / 100 fills 20 of the 40 cells.
  int Filled = Percent * BarWidth / 100;
  std::fprintf(stderr, "\r%s [%s%s] %3d%%", FCaption.c_str(), std::string(size_t(Filled), '#').c_str(),
               std::string(size_t(BarWidth - Filled), '.').c_str(), Percent);
  std::fflush(stderr);
}

void TProgressBar::Finish() {
  // Nothing drawn means no line to end, which also makes a second call, such as the destructor's,
  // do nothing.
  if (!FEnabled || FShown < 0) return;
  std::fputc('\n', stderr);
  FShown = -1;
  FEnabled = false;
}
