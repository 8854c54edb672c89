// The binary contract between Orbyl Studio and a generator plugin, in the Linux x86-64 ABI.
// Both sides are C++ objects whose virtual tables the other side calls by position, so the
// order of the virtual functions below is the contract; the static assertions pin the offsets.
#pragma once

#include <cstddef>
#include <cstdint>

// Window handles cross the contract as pointer-sized integers.
using TZerfaHandle = intptr_t;

#pragma pack(push, 1)
// The plugin's static information record; the host reads it through the object's Info field.
struct TZerfaPlugInfo {
  int32_t SDKVersion;
  const char* LongName;
  const char* ShortName;
  uint32_t Flags;
  int32_t NumParams;
  int32_t Reserved[33];
};
#pragma pack(pop)
static_assert(sizeof(TZerfaPlugInfo) == 160);
static_assert(offsetof(TZerfaPlugInfo, LongName) == 4);
static_assert(offsetof(TZerfaPlugInfo, ShortName) == 12);
static_assert(offsetof(TZerfaPlugInfo, Flags) == 20);
static_assert(offsetof(TZerfaPlugInfo, NumParams) == 24);

// One entry of a knob menu as the host answers message 18.
struct TZerfaMenuEntry {
  const char* Caption;  // UTF-8
  int32_t Flags;        // bit 0 disabled, bit 1 checked
};
static_assert(offsetof(TZerfaMenuEntry, Flags) == 8);

// The host's record for one sounding note; the plugin reads only the pitch.
struct TZerfaVoiceParams {
  uint8_t HostData[28];
  float Pitch;  // cents relative to C5
  uint8_t MoreHostData[36];
};
static_assert(offsetof(TZerfaVoiceParams, Pitch) == 28);

// The record of host message 35 into which the plugin copies its editor's image.
struct TZerfaEditorCapture {
  uint8_t* Pixels;  // 24-bit, rows bottom-up, 3 * Width bytes a row
  int32_t MaxWidth;
  int32_t MaxHeight;
  int32_t Reserved;
  int32_t Width;   // 0 on entry, set by the plugin
  int32_t Height;  // set by the plugin
};
static_assert(offsetof(TZerfaEditorCapture, MaxWidth) == 8);
static_assert(offsetof(TZerfaEditorCapture, MaxHeight) == 12);
static_assert(offsetof(TZerfaEditorCapture, Width) == 20);
static_assert(offsetof(TZerfaEditorCapture, Height) == 24);

// COM stream interface in its table layout; results are HRESULTs (0 is success).
class IStream {
 public:
  virtual int32_t QueryInterface(const void* Iid, void** Object) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  virtual int32_t Read(void* Data, uint32_t Count, uint32_t* Done) = 0;
  virtual int32_t Write(const void* Data, uint32_t Count, uint32_t* Done) = 0;
  virtual int32_t Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) = 0;
  virtual int32_t SetSize(uint64_t Size) = 0;
  virtual int32_t CopyTo(IStream* Target, uint64_t Count, uint64_t* Read, uint64_t* Written) = 0;
  virtual int32_t Commit(uint32_t Flags) = 0;
  virtual int32_t Revert() = 0;
  virtual int32_t LockRegion(uint64_t Offset, uint64_t Count, uint32_t Kind) = 0;
  virtual int32_t UnlockRegion(uint64_t Offset, uint64_t Count, uint32_t Kind) = 0;
  virtual int32_t Stat(void* Stat, uint32_t Flags) = 0;
  virtual int32_t Clone(IStream** Copy) = 0;

 protected:
  ~IStream() = default;
};

// The host object as the plugin sees it. Slots 3 to 30 belong to the host and are never called
// by this plugin; they are declared so that the panning helper keeps its place.
class TZerfaHost {
 public:
  virtual int64_t Message(int64_t HostTag, int32_t Message, int64_t Index, int64_t Value) = 0;
  virtual void ParamChanged(int64_t HostTag, int32_t Index, int32_t Value) = 0;
  virtual void ShowHint(int64_t HostTag, const char* Utf8) = 0;
  virtual void HostSlot3() {}
  virtual void HostSlot4() {}
  virtual void HostSlot5() {}
  virtual void HostSlot6() {}
  virtual void HostSlot7() {}
  virtual void HostSlot8() {}
  virtual void HostSlot9() {}
  virtual void HostSlot10() {}
  virtual void HostSlot11() {}
  virtual void HostSlot12() {}
  virtual void HostSlot13() {}
  virtual void HostSlot14() {}
  virtual void HostSlot15() {}
  virtual void HostSlot16() {}
  virtual void HostSlot17() {}
  virtual void HostSlot18() {}
  virtual void HostSlot19() {}
  virtual void HostSlot20() {}
  virtual void HostSlot21() {}
  virtual void HostSlot22() {}
  virtual void HostSlot23() {}
  virtual void HostSlot24() {}
  virtual void HostSlot25() {}
  virtual void HostSlot26() {}
  virtual void HostSlot27() {}
  virtual void HostSlot28() {}
  virtual void HostSlot29() {}
  virtual void HostSlot30() {}
  // Writes both gains for a pan in -1..+1 at the given volume.
  virtual void PanVolume(float* Left, float* Right, float Pan, float Volume) = 0;

  int64_t HostData = 0;                // never read by the plugin
  TZerfaHandle WindowHandle = 0;       // adopted by the plugin's application object
  const float* WaveTables[6] = {};     // one cycle of 16384 samples each; table 5 is noise

 protected:
  ~TZerfaHost() = default;
};

// GCC lays out these single-inheritance classes as the Itanium ABI says; offsetof on them is
// only "conditionally supported", so its warning is silenced where the layout is pinned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TZerfaHost, HostData) == 8);
static_assert(offsetof(TZerfaHost, WindowHandle) == 16);
static_assert(offsetof(TZerfaHost, WaveTables) == 24);
#pragma GCC diagnostic pop

constexpr int ZerfaWaveTableCount = 6;
constexpr int ZerfaWaveTableLength = 16384;

// The plugin object as the host sees it: the twenty operations in table order, then four
// fields. Slots the host never uses with this plugin keep their place with empty bodies.
class TZerfaPlugContract {
 public:
  virtual void DestroyInstance() = 0;
  virtual int64_t Dispatch(int32_t Id, int64_t Index, int64_t Value) = 0;
  virtual void Unused2() {}
  virtual void SaveRestoreState(IStream* Stream, bool Save) = 0;
  virtual void GetName(int32_t Section, int32_t Index, int32_t Value, char* Name) = 0;
  virtual int32_t ProcessEvent(int32_t Id, int32_t Value) = 0;
  virtual int32_t ProcessParam(int32_t Index, int32_t Value, int32_t Flags) = 0;
  virtual void Unused7() {}
  virtual void Unused8() {}
  virtual void* TriggerVoice(void* VoiceParams, int64_t Tag) = 0;
  virtual void ReleaseVoice(void* Handle) = 0;
  virtual void KillVoice(void* Handle) = 0;
  virtual int32_t VoiceEvent(void* Handle, int32_t A, int32_t B, int32_t C) = 0;
  virtual int32_t RenderVoice(void* Handle, float* Buffer, int32_t* Length) = 0;
  virtual void Unused14() {}
  virtual void Unused15() {}
  virtual void Unused16() {}
  virtual void Unused17() {}
  virtual void Unused18() {}
  virtual void Unused19() {}

  int64_t HostTag = 0;
  const TZerfaPlugInfo* Info = nullptr;
  TZerfaHandle EditorHandle = 0;
  uint8_t Reserved[136] = {};

 protected:
  ~TZerfaPlugContract() = default;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(TZerfaPlugContract, HostTag) == 8);
static_assert(offsetof(TZerfaPlugContract, Info) == 16);
static_assert(offsetof(TZerfaPlugContract, EditorHandle) == 24);
static_assert(sizeof(TZerfaPlugContract) == 168);
#pragma GCC diagnostic pop

// The library's one entry for the host.
using TCreatePlugInstance = TZerfaPlugContract* (*)(TZerfaHost* Host, int64_t Tag);
constexpr const char* ZerfaCreatePlugInstanceName = "CreatePlugInstance";
constexpr const char* ZerfaPluginFileName = "ZerfaPlug_x64.dll";
