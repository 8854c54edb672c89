/*
 * Turns a stretch of an audio file into a wave table of ZerfaWaveTableLength entries. The file is
 * mixed to mono, the requested cycle is cut out and checked, then resampled to the table length
 * and scaled to a peak of 1. Bad ranges and silent cycles end in EHostError before resampling.
 */
#include "host/ChannelSample.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "host/HostError.h"
#include "plugin/ZerfaContract.h"

namespace {

std::vector<float> ReadMono(const std::string& Path) {
  SF_INFO Info{};
  SNDFILE* Sound = sf_open(Path.c_str(), SFM_READ, &Info);
  if (!Sound) throw EHostError(Path + ": cannot read as audio: " + sf_strerror(nullptr));
  if (Info.channels <= 0 || Info.frames <= 0 || Info.frames > (int64_t(1) << 28)) {
    sf_close(Sound);
    throw EHostError(Path + ": holds no audio frames");
  }
  std::vector<float> Frames(size_t(Info.frames) * size_t(Info.channels));
  sf_count_t Got = sf_readf_float(Sound, Frames.data(), Info.frames);
  sf_close(Sound);
  // Sized by the frames really read, which can be fewer than the header promised.
  std::vector<float> Mono(size_t(std::max<sf_count_t>(Got, 0)));
  for (size_t I = 0; I < Mono.size(); I++) {
    double Sum = 0;
    for (int C = 0; C < Info.channels; C++) Sum += Frames[I * size_t(Info.channels) + size_t(C)];
    // The mean of the channels, not the sum, so the mix stays within the range of its inputs.
    Mono[I] = float(Sum / Info.channels);
  }
  return Mono;
}

// Catmull-Rom interpolation around the cycle.
float Interpolate(const std::vector<float>& Cycle, double Position) {
  size_t N = Cycle.size();
  double Whole = std::floor(Position);
  double T = Position - Whole;
  size_t I = size_t(Whole) % N;
  float P0 = Cycle[(I + N - 1) % N], P1 = Cycle[I], P2 = Cycle[(I + 1) % N], P3 = Cycle[(I + 2) % N];
  return float(P1 + 0.5 * T * (P2 - P0 + T * (2 * P0 - 5 * P1 + 4 * P2 - P3 + T * (3 * (P1 - P2) + P3 - P0))));
}

// The mean over each table entry's share of a cycle longer than the table, so that it does
// not alias.
float Average(const std::vector<float>& Cycle, double From, double To) {
  // Takes at least one sample. With a step of 1.5, entry 0 takes sample 0, entry 1 averages
  // samples 1 and 2, and entry 2 takes sample 3.
  size_t Begin = size_t(From), End = std::max(Begin + 1, size_t(To));
  double Sum = 0;
  for (size_t I = Begin; I < End; I++) Sum += Cycle[I % Cycle.size()];
  return float(Sum / double(End - Begin));
}

}  // namespace

std::vector<float> CycleToWaveTable(const std::vector<float>& Cycle) {
  std::vector<float> Table(ZerfaWaveTableLength);
  // Source samples per table entry. Above 1 the cycle is averaged down; at exactly 1 the positions
  // are whole and interpolation returns the samples unchanged.
  double Step = double(Cycle.size()) / ZerfaWaveTableLength;
  for (int J = 0; J < ZerfaWaveTableLength; J++)
    Table[size_t(J)] = Step > 1 ? Average(Cycle, J * Step, (J + 1) * Step) : Interpolate(Cycle, J * Step);
  float Peak = 0;
  for (float S : Table) Peak = std::max(Peak, std::fabs(S));
  // A silent table is left at zero, which avoids dividing by zero. A peak of 0.25 scales
  // everything by 4.
  if (Peak > 0)
    for (float& S : Table) S /= Peak;
  return Table;
}

// Start counts frames from 0, and a Length of 0 or less means up to the end: 1000 frames with
// Start 200 give a cycle of 800.
std::vector<float> LoadChannelSample(const std::string& Path, int64_t Start, int64_t Length) {
  std::vector<float> Mono = ReadMono(Path);
  int64_t Total = int64_t(Mono.size());
  // Also rejects a file from which nothing was read, so the cycle below has at least one sample.
  if (Start < 0 || Start >= Total)
    throw EHostError(Path + ": the cycle starts at frame " + std::to_string(Start) + " but the file has " +
                     std::to_string(Total) + " frames");
  if (Length <= 0) Length = Total - Start;
  if (Start + Length > Total)
    throw EHostError(Path + ": the cycle ends at frame " + std::to_string(Start + Length) +
                     " but the file has " + std::to_string(Total) + " frames");
  std::vector<float> Cycle(Mono.begin() + Start, Mono.begin() + Start + Length);
  // Scaling cannot raise an all-zero cycle, so it is refused here.
  if (std::all_of(Cycle.begin(), Cycle.end(), [](float S) { return S == 0; }))
    throw EHostError(Path + ": the cycle is silent");
  return CycleToWaveTable(Cycle);
}
