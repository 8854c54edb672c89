// Frames rendered per second by one voice, beside the floor: the bare loop of one table read,
// one multiply and one store per frame over the same block.
#include <benchmark/benchmark.h>

#include <vector>

#include "synth/TestPlug.h"
#include "tests/plugin/TestHost.h"

namespace {

constexpr int32_t Frames = 512;

struct TSetting {
  int32_t Index, Value;
};

// The instance is configured in full before TriggerVoice, so the voice starts with the settings
// under test. Set-up and teardown stay outside the timed loop, and the voice is killed before its
// instance is destroyed.
void RenderVoiceBench(benchmark::State& State, std::vector<TSetting> Settings, bool AM, bool HighQuality,
                      float Pitch) {
  TTestHost Host;
  auto* Plug = new TTestPlug(1, &Host);
  Plug->Dispatch(4, 0, 48000);
  Plug->Dispatch(1, 0, HighQuality ? 2 : 0);
  Plug->SetAMOn(AM);
  for (const TSetting& S : Settings) Plug->ProcessParam(S.Index, S.Value, ppStore);
  TZerfaVoiceParams Params{};
  Params.Pitch = Pitch;
  void* Voice = Plug->TriggerVoice(&Params, 1);
  std::vector<float> Buffer(2 * Frames);
  for (auto _ : State) {
    // Length is passed by address, so it is set again for each block in case the call changes it.
    int32_t Length = Frames;
    Plug->RenderVoice(Voice, Buffer.data(), &Length);
    benchmark::DoNotOptimize(Buffer.data());
    benchmark::ClobberMemory();
  }
  // One item is one frame, so the reported items per second are frames per second.
  State.SetItemsProcessed(State.iterations() * Frames);
  Plug->KillVoice(Voice);
  Plug->DestroyInstance();
}

const std::vector<TSetting> ThreeOscillators = {{1, 1}, {6, 64}, {8, 2}, {9, 7}, {13, 64}, {15, 3}, {16, -12}};

void BM_Floor(benchmark::State& State) {
  const std::vector<float> Table(ZerfaWaveTableLength, 0.5f);
  std::vector<float> Buffer(2 * Frames);
  // The 32-bit phase wraps by itself at the end of the table. Its top 14 bits are the index, 0 to
  // 16383, so the table needs at least 16384 entries. A speed of 46789123 advances about 178.5
  // entries per frame.
  uint32_t Phase = 0;
  const uint32_t Speed = 46789123;
  const float Gain = 0.8f;
  for (auto _ : State) {
    float* Out = Buffer.data();
    const float* W = Table.data();
    // Only the even slots are written, one store per frame in a buffer laid out for two channels.
    for (int32_t I = 0; I < Frames; ++I, Phase += Speed) Out[2 * I] = W[Phase >> 18] * Gain;
    benchmark::DoNotOptimize(Buffer.data());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Frames);
}

void BM_OneOscillatorMono(benchmark::State& State) { RenderVoiceBench(State, {{1, 1}}, false, false, 0); }

void BM_ThreeOscillatorsMono(benchmark::State& State) {
  RenderVoiceBench(State, ThreeOscillators, false, false, 0);
}

void BM_ThreeOscillatorsStereoDetune(benchmark::State& State) {
  // The shared list is const, so it is copied, and the three extra settings are applied after the
  // common ones.
  std::vector<TSetting> Settings = ThreeOscillators;
  Settings.insert(Settings.end(), {{5, 7}, {12, -9}, {19, 12}});
  RenderVoiceBench(State, Settings, false, false, 0);
}

// At two octaves above C5 each sample averages about 44 copies of the table.
void BM_SmoothedHighPitch(benchmark::State& State) { RenderVoiceBench(State, {{1, 1}}, false, true, 2400); }

// The settings equal those of BM_ThreeOscillatorsMono, so the difference between the two results
// is the cost of SetAMOn(true).
void BM_AmplitudeModulation(benchmark::State& State) {
  RenderVoiceBench(State, ThreeOscillators, true, false, 0);
}

}  // namespace

BENCHMARK(BM_Floor);
BENCHMARK(BM_OneOscillatorMono);
BENCHMARK(BM_ThreeOscillatorsMono);
BENCHMARK(BM_ThreeOscillatorsStereoDetune);
BENCHMARK(BM_SmoothedHighPitch);
BENCHMARK(BM_AmplitudeModulation);
