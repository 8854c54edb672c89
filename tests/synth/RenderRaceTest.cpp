// Renders voices on one thread while another changes every parameter, switch and message the
// render reads. Built with ThreadSanitizer, which fails the run on any data race; the program
// itself fails when a rendered value is not finite.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "synth/TestPlug.h"
#include "tests/plugin/TestHost.h"

namespace {

constexpr int32_t Frames = 128;
constexpr int Rounds = 400;

bool RenderVoices(TTestPlug* Plug, const std::atomic<bool>& Done) {
  std::vector<float> Buffer(2 * Frames);
  TZerfaVoiceParams Params{};
  bool Finite = true;
  for (int Round = 0; Round < Rounds || !Done.load(); ++Round) {
    Params.Pitch = float(Round % 48) * 100 - 2400;
    void* Voice = Plug->TriggerVoice(&Params, Round);
    for (int Block = 0; Block < 4; ++Block) {
      int32_t Length = Frames;
      Plug->RenderVoice(Voice, Buffer.data(), &Length);
      for (float V : Buffer) Finite = Finite && std::isfinite(V);
    }
    Plug->KillVoice(Voice);
  }
  return Finite;
}

void ChangeEverything(TTestPlug* Plug, const std::vector<float>& Sample) {
  for (int Round = 0; Round < Rounds; ++Round) {
    for (int32_t Index = 0; Index < ParamCount; ++Index)
      Plug->ProcessParam(Index, (Round * 7 + Index * 13) % 129 - 64, ppStore | ppHint);
    Plug->SetInvert(Round % 3, Round & 1);
    Plug->SetAMOn(Round & 2);
    Plug->Dispatch(1, 0, Round & 2);
    Plug->Dispatch(4, 0, 44100 + (Round % 3) * 1900);
    Plug->Dispatch(10, 0, Round & 4 ? reinterpret_cast<intptr_t>(Sample.data()) : 0);
  }
}

}  // namespace

int main() {
  TTestHost Host;
  auto* Plug = new TTestPlug(1, &Host);
  Plug->Dispatch(4, 0, 44100);
  const std::vector<float> Sample(ZerfaWaveTableLength, 0.5f);
  std::atomic<bool> Done{false};
  bool Finite = true;
  std::thread Audio([&] { Finite = RenderVoices(Plug, Done); });
  ChangeEverything(Plug, Sample);
  Done = true;
  Audio.join();
  Plug->DestroyInstance();
  if (!Finite) {
    std::fprintf(stderr, "a rendered value was not finite\n");
    return 1;
  }
  std::printf("rendered while parameters changed: no race reported\n");
  return 0;
}
