// TTestPlug: the Trivane synthesizer instance: 21 parameters, three wave-table oscillators per
// voice, the editor's invert and AM switches, saved state, voices and rendering.
// Parameters, messages, state and switches run on the user-interface thread; the voice
// operations may run on the audio thread and read the oscillator records without locks.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "plugin/StdZerfaPlug.h"
#include "synth/OscRec.h"
#include "synth/ParamRegistry.h"
#include "synth/VoiceRec.h"

// ProcessParam flags.
enum : int32_t {
  ppStore = 0x01,      // store Value
  ppLoad = 0x02,       // without ppStore: take the stored value
  ppHint = 0x04,       // show the value text as the host's hint
  ppEditor = 0x10,     // the bound control and label show Value
  ppHostScale = 0x20,  // Value arrives on the host's 0..65536 scale
};

// The library's static information record.
const TZerfaPlugInfo& TrivanePlugInfo();

class TTestPlug final : public TStdZerfaPlug {
public:
  TTestPlug(int64_t Tag, TZerfaHost* Host);

  int64_t Dispatch(int32_t Id, int64_t Index, int64_t Value) override;
  void SaveRestoreState(IStream* Stream, bool Save) override;
  void GetName(int32_t Section, int32_t Index, int32_t Value, char* Name) override;
  int32_t ProcessParam(int32_t Index, int32_t Value, int32_t Flags) override;
  // The voice operations may come from the audio thread. A voice handle is the record's
  // address; Buffer holds *Length interleaved stereo frames of two singles.
  void* TriggerVoice(void* VoiceParams, int64_t Tag) override;
  void KillVoice(void* Handle) override;
  int32_t RenderVoice(void* Handle, float* Buffer, int32_t* Length) override;

  // The editor's switches (not parameters: the host is never told of them); both recompute
  // the oscillator levels. Osc is 0..2.
  void SetInvert(int32_t Osc, bool On);
  void SetAMOn(bool On);

  int32_t ParamValue(int32_t Index) const { return FParamValues[Index]; }
  uint8_t Invert(int32_t Osc) const { return FInvert[Osc]; }
  uint8_t AMOn() const { return FAMOn; }
  int32_t AMOsc() const { return FAMOsc.load(std::memory_order_relaxed); }
  int32_t PhaseRand() const { return FPhaseRand.load(std::memory_order_relaxed); }
  bool Stereo() const { return FStereo.load(std::memory_order_relaxed) != 0; }
  bool HighQuality() const { return FHighQuality.load(std::memory_order_relaxed) != 0; }
  const TOscRec& Osc(int32_t Osc) const { return FOsc[Osc]; }
  const float* ChannelSample() const { return FChannelSample; }
  int32_t VoiceCount() const { return int32_t(FVoices.size()); }
  TParamRegistry& Params() { return FParams; }

private:
  ~TTestPlug() override;

  int32_t FromHostScale(int32_t Index, int32_t Value) const;
  void ShowInEditor(int32_t Index, int32_t Value);
  void ApplyParam(int32_t Index, int32_t Value);
  void ApplyShape(int32_t Osc, int32_t Value);
  void ApplyPan(int32_t Osc);
  void ShowValueText(int32_t Index, int32_t Value);
  void RecomputeLevels();
  void RecomputeStereo();
  void PushAllParams();
  void SaveState(IStream* Stream);
  void LoadState(IStream* Stream);
  void LoadUnversioned(IStream* Stream, int32_t FirstWord);
  void SetSwitches(const uint8_t* Bytes);
  const float* HostTable(int32_t Index) const;
  float VoicePitch(const TVoiceRec& Voice) const;
  uint32_t OscSpeed(const TOscRec& Rec, float Pitch, TChannel Channel) const;
  void RenderPass(TVoiceRec& Voice, float* Out, int32_t N, float Pitch, TChannel Channel);

  int32_t FParamValues[ParamCount] = {};
  uint8_t FInvert[3] = {};
  uint8_t FAMOn = 0;
  const float* FChannelSample = nullptr;
  TOscRec FOsc[3];
  std::vector<TVoiceRec*> FVoices;
  std::atomic<int32_t> FAMOsc{-1};
  std::atomic<int32_t> FPhaseRand{0};
  std::atomic<uint8_t> FStereo{0};
  std::atomic<uint8_t> FHighQuality{0};
  TParamRegistry FParams;
};
