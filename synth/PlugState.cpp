// The saved state: version 12 is written; versions 10 and 11 and the unversioned layout of
// eleven words are read. A short or damaged stream loads whatever its reads delivered.
#include <cstring>

#include "synth/Relaxed.h"
#include "synth/TestPlug.h"

namespace {

constexpr int32_t StateVersion = 12;
constexpr uint32_t StateSize = 4 + ParamCount * 4 + 4;
// The oldest layout: oscillator 1 shape, coarse, fine; oscillators 2 and 3 mix, shape, coarse, fine.
constexpr int32_t UnversionedIndices[11] = {1, 2, 3, 6, 8, 9, 10, 13, 15, 16, 17};

// Reads up to Count bytes into Data; bytes the stream does not deliver keep their values.
void ReadBytes(IStream* Stream, void* Data, uint32_t Count) {
  uint32_t Done = 0;
  Stream->Read(Data, Count, &Done);
}

}  // namespace

void TTestPlug::SaveRestoreState(IStream* Stream, bool Save) {
  if (!Stream) return;
  if (Save)
    SaveState(Stream);
  else
    LoadState(Stream);
}

void TTestPlug::SaveState(IStream* Stream) {
  uint8_t Bytes[StateSize];
  const int32_t Version = StateVersion;
  const uint8_t Switches[4] = {FInvert[0], FInvert[1], FInvert[2], FAMOn};
  std::memcpy(Bytes, &Version, 4);
  std::memcpy(Bytes + 4, FParamValues, sizeof FParamValues);
  std::memcpy(Bytes + 4 + sizeof FParamValues, Switches, 4);
  uint32_t Done = 0;
  Stream->Write(Bytes, StateSize, &Done);
}

void TTestPlug::LoadState(IStream* Stream) {
  int32_t Version = 0;
  ReadBytes(Stream, &Version, 4);
  if (Version < 10) {
    LoadUnversioned(Stream, Version);
  } else {
    const uint32_t Count = Version >= 12 ? ParamCount : ParamCount - 1;
    ReadBytes(Stream, FParamValues, Count * 4);
    if (Version < 12) FParamValues[ParamCount - 1] = 0;
    uint8_t Switches[4] = {FInvert[0], FInvert[1], FInvert[2], FAMOn};
    ReadBytes(Stream, Switches, 4);
    if (Version == 10) std::memset(Switches, 0, 4);
    SetSwitches(Switches);
  }
  Put(FAMOsc, FAMOn ? 2 : -1);
  PushAllParams();
}

// The first word, already read, is oscillator 1's shape; the switches are left as they are.
void TTestPlug::LoadUnversioned(IStream* Stream, int32_t FirstWord) {
  int32_t Words[11] = {FirstWord};
  ReadBytes(Stream, Words + 1, 40);
  std::memset(FParamValues, 0, sizeof FParamValues);
  for (int32_t I = 0; I < 11; ++I) FParamValues[UnversionedIndices[I]] = Words[I];
}

// Any non-zero byte is an engaged switch.
void TTestPlug::SetSwitches(const uint8_t* Bytes) {
  for (int32_t Osc = 0; Osc < 3; ++Osc) FInvert[Osc] = Bytes[Osc] != 0;
  FAMOn = Bytes[3] != 0;
}
