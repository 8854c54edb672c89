#include "host/WaveTables.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr int Length = ZerfaWaveTableLength;
// Harmonics above this would fold back at the pitches the tables are mostly played at.
constexpr int BandLimit = 64;

void Normalise(std::vector<double>& Samples) {
  double Peak = 0;
  for (double S : Samples) Peak = std::max(Peak, std::fabs(S));
  if (Peak > 0)
    for (double& S : Samples) S /= Peak;
}

// Sums sine harmonics 1..Count with the given amplitudes; the Lanczos factor tames the ripple
// that a hard cut of the series leaves at the edges.
std::vector<float> Additive(int Count, const std::function<double(int)>& Amplitude) {
  std::vector<double> Sum(Length, 0.0);
  for (int N = 1; N <= Count; N++) {
    double A = Amplitude(N);
    if (A == 0) continue;
    double X = M_PI * N / (Count + 1);
    A *= std::sin(X) / X;
    for (int I = 0; I < Length; I++) Sum[I] += A * std::sin(2 * M_PI * N * I / Length);
  }
  Normalise(Sum);
  return std::vector<float>(Sum.begin(), Sum.end());
}

std::vector<float> Sine() {
  std::vector<float> Table(Length);
  for (int I = 0; I < Length; I++) Table[I] = float(std::sin(2 * M_PI * I / Length));
  return Table;
}

// A fixed seed, so that every render of the same notes is the same.
std::vector<float> Noise() {
  std::vector<float> Table(Length);
  uint32_t State = 0x2545F491u;
  for (float& S : Table) {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    S = float(double(State >> 8) / double(1 << 23) - 1.0);
  }
  return Table;
}

double OddOnly(int N, double Value) { return N % 2 ? Value : 0.0; }

}  // namespace

TWaveTables::TWaveTables() {
  FTables[wsSine] = Sine();
  FTables[wsTriangle] = Additive(BandLimit, [](int N) {
    return OddOnly(N, ((N / 2) % 2 ? -1.0 : 1.0) / (double(N) * N));
  });
  FTables[wsSquare] = Additive(BandLimit, [](int N) { return OddOnly(N, 1.0 / N); });
  FTables[wsSaw] = Additive(BandLimit, [](int N) { return (N % 2 ? 1.0 : -1.0) / N; });
  // A saw whose corner is rounded off by a steeper fall of the upper harmonics.
  FTables[wsRoundedSaw] = Additive(BandLimit / 2, [](int N) {
    return (N % 2 ? 1.0 : -1.0) / std::pow(N, 1.6);
  });
  FTables[wsNoise] = Noise();
}
