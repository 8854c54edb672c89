// A plugin stand-in for host tests: parameters with chosen ranges, and voices that add a
// constant to the buffer (so a buffer the host failed to clear shows up) and record what the
// host handed them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin/ZerfaContract.h"

// Keeps its counters and voices public so a test can read what the host did after the calls.
class TFakePlugin final : public TZerfaPlugContract {
 public:
  struct TParam {
    int Min, Max, Value;
  };
  struct TVoice {
    // Borrowed from the host. Pitch below is copied when the voice starts, so it keeps the
    // starting value.
    const TZerfaVoiceParams* Params;
    int64_t Tag;
    float Pitch = 0;
    int64_t FramesRendered = 0;
    bool Killed = false;
  };

  TFakePlugin(TZerfaHost* Host, std::vector<TParam> Params) : FHost(Host), FParams(std::move(Params)) {
    FInfo.SDKVersion = 1;
    FInfo.LongName = "Fake";
    FInfo.ShortName = "Fk";
    FInfo.NumParams = int32_t(FParams.size());
    // Points into this same object, so a copy would refer to the original's data.
    Info = &FInfo;
    HostTag = 7;
  }
  ~TFakePlugin() = default;

  // Sets a flag and frees nothing, so a test can still inspect the object afterwards.
  void DestroyInstance() override { Destroyed = true; }
  int64_t Dispatch(int32_t, int64_t, int64_t) override { return 0; }
  void SaveRestoreState(IStream*, bool) override {}
  void GetName(int32_t Section, int32_t Index, int32_t, char* Name) override {
    if (Section == 0) std::strcpy(Name, ("^b^aFake " + std::to_string(Index)).c_str());
  }
  int32_t ProcessEvent(int32_t, int32_t) override { return 0; }
  int32_t ProcessParam(int32_t Index, int32_t Value, int32_t Flags) override {
    if (Index < 0 || Index >= int32_t(FParams.size())) return Value;
    TParam& P = FParams[size_t(Index)];
    // Maps 0..65536 onto the parameter's range: with Min 10 and Max 20, 32768 gives 5 + 10 = 15.
    if (Flags & 0x20) Value = int32_t(std::nearbyint(Value / 65536.0 * (P.Max - P.Min))) + P.Min;
    // Storing takes precedence over reading back when both bits are set.
    if (Flags & 1)
      P.Value = Value;
    else if (Flags & 2)
      Value = P.Value;
    if ((Flags & 4) && FHost) FHost->ShowHint(HostTag, ("v=" + std::to_string(Value)).c_str());
    return Value;
  }
  void* TriggerVoice(void* Params, int64_t Tag) override {
    // Each voice is allocated separately, so the handle given to the host stays valid when the
    // vector grows. Killed voices stay in the list.
    Voices.push_back(std::make_unique<TVoice>(TVoice{static_cast<TZerfaVoiceParams*>(Params), Tag}));
    Voices.back()->Pitch = Voices.back()->Params->Pitch;
    Live++;
    MaxLive = std::max(MaxLive, Live);
    return Voices.back().get();
  }
  void ReleaseVoice(void*) override {}
  void KillVoice(void* Handle) override {
    auto* Voice = static_cast<TVoice*>(Handle);
    // A repeated kill lowers Live once but is still counted in Kills.
    if (!Voice->Killed) Live--;
    Voice->Killed = true;
    Kills++;
  }
  int32_t VoiceEvent(void*, int32_t, int32_t, int32_t) override { return 0; }
  int32_t RenderVoice(void* Handle, float* Buffer, int32_t* Length) override {
    auto* Voice = static_cast<TVoice*>(Handle);
    // Length counts stereo frames, so twice as many floats are touched.
    for (int I = 0; I < 2 * *Length; I++) Buffer[I] += Output;
    Voice->FramesRendered += *Length;
    LargestBlock = std::max(LargestBlock, *Length);
    return 0;
  }

  const std::vector<TParam>& Params() const { return FParams; }

  float Output = 1.0f;
  std::vector<std::unique_ptr<TVoice>> Voices;
  int Live = 0, MaxLive = 0, Kills = 0;
  int32_t LargestBlock = 0;
  bool Destroyed = false;

 private:
  TZerfaHost* FHost;
  std::vector<TParam> FParams;
  TZerfaPlugInfo FInfo{};
};
