// Voices: trigger, kill and the render of one block into the host's interleaved buffer.
#include <algorithm>
#include <bit>
#include <cstring>

#include "synth/Random.h"
#include "synth/Relaxed.h"
#include "synth/TestPlug.h"
#include "synth/WaveLoops.h"

namespace {

constexpr uint32_t NoiseSpeedBase = 627494;  // noise plays at 627494..1254987 a sample
constexpr int32_t PitchOffset = 28;          // the pitch's byte offset in the host's voice record

// A start-phase offset in (-R/2 .. R/2) x 256, wrapping.
uint32_t RandomPhaseOffset(int32_t R) {
  return uint32_t(int64_t(RandomDraw(uint32_t(R))) - R / 2) * 256u;
}

}  // namespace

void* TTestPlug::TriggerVoice(void* VoiceParams, int64_t Tag) {
  auto* Voice = new TVoiceRec;
  Voice->HostVoiceTag = Tag;
  Voice->HostParams = VoiceParams;
  const int32_t R = Get(FPhaseRand);
  for (int32_t Osc = 0; Osc < 3; ++Osc) {
    uint32_t* Phase = Voice->Phase[Osc];
    Phase[chLeft] = 0;
    Phase[chRight] = uint32_t(Get(FOsc[Osc].PhaseOffset));
    if (R != 0) {
      Phase[chLeft] += RandomPhaseOffset(R);
      Phase[chRight] += RandomPhaseOffset(R);
    }
  }
  Voice->Stereo = Get(FStereo);
  FVoices.push_back(Voice);
  return Voice;
}

// Handles this instance does not hold are ignored.
void TTestPlug::KillVoice(void* Handle) {
  const auto It = std::find(FVoices.begin(), FVoices.end(), static_cast<TVoiceRec*>(Handle));
  if (It == FVoices.end()) return;
  delete *It;
  FVoices.erase(It);
}

int32_t TTestPlug::RenderVoice(void* Handle, float* Buffer, int32_t* Length) {
  if (!Handle) return 0;
  TVoiceRec& Voice = *static_cast<TVoiceRec*>(Handle);
  const int32_t N = Buffer && Length && *Length > 0 ? *Length : 0;
  const float Pitch = VoicePitch(Voice);
  RenderPass(Voice, Buffer, N, Pitch, chLeft);
  if (Get(FStereo)) Voice.Stereo = 1;
  if (!Voice.Stereo) {
    for (auto& Phase : Voice.Phase) Phase[chRight] = Phase[chLeft];
    for (ptrdiff_t I = 0; I < N; ++I) std::memcpy(&Buffer[2 * I + 1], &Buffer[2 * I], sizeof(float));
    return 0;
  }
  RenderPass(Voice, Buffer ? Buffer + 1 : nullptr, N, Pitch, chRight);
  return 0;
}

float TTestPlug::VoicePitch(const TVoiceRec& Voice) const {
  float Pitch = 0;
  if (Voice.HostParams) std::memcpy(&Pitch, static_cast<const uint8_t*>(Voice.HostParams) + PitchOffset, sizeof Pitch);
  return Pitch;
}

uint32_t TTestPlug::OscSpeed(const TOscRec& Rec, float Pitch, TChannel Channel) const {
  if (Get(Rec.IsNoise)) return NoiseSpeedBase + RandomDraw(NoiseSpeedBase);
  float Cents = Pitch + float(Get(Rec.Cents));
  if (Channel == chRight) Cents = Cents + float(Get(Rec.Detune));
  return uint32_t(SpeedFromPitch(Cents));
}

// One channel: the first audible oscillator sets it, the others add to it, the modulating one
// multiplies it; a silent oscillator (level exactly +0.0) only advances its phase.
void TTestPlug::RenderPass(TVoiceRec& Voice, float* Out, int32_t N, float Pitch, TChannel Channel) {
  const int32_t AMOsc = Get(FAMOsc);
  const bool HighQuality = Get(FHighQuality) != 0;
  bool First = true;
  for (int32_t Osc = 0; Osc < 3; ++Osc) {
    const TOscRec& Rec = FOsc[Osc];
    const uint32_t Speed = OscSpeed(Rec, Pitch, Channel);
    uint32_t& Phase = Voice.Phase[Osc][Channel];
    if (std::bit_cast<uint32_t>(Get(Rec.Level)) == 0) {
      Phase += Speed * uint32_t(N);
      continue;
    }
    const float Gain = Get(Channel == chLeft ? Rec.LeftGain : Rec.RightGain);
    const float* Wave = Get(Rec.Wave);
    if (Osc == AMOsc) {
      Phase = ModulateLoop(Out, N, Wave, Phase, Speed, Gain);
    } else if (HighQuality && Get(Rec.Smooth)) {
      Phase = SmoothedLoop(Out, N, Wave, Phase, Speed, Gain, First);
      First = false;
    } else {
      Phase = (First ? SetLoop : AddLoop)(Out, N, Wave, Phase, Speed, Gain);
      First = false;
    }
  }
}
