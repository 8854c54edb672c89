// Stereo WAV output through libsndfile, written to a temporary name and renamed when complete.
#pragma once

#include <memory>
#include <string>

#include "host/AtomicFile.h"

enum TSampleFormat { sfPcm16, sfPcm24, sfFloat32 };

class TWavWriter {
 public:
  // Throws EHostError naming Path when the file cannot be started.
  TWavWriter(const std::string& Path, int SampleRate, TSampleFormat Format);
  ~TWavWriter();
  TWavWriter(const TWavWriter&) = delete;
  TWavWriter& operator=(const TWavWriter&) = delete;

  // Interleaved stereo frames, -1..1 full scale; integer formats clip beyond it.
  void Write(const float* Frames, int Count);
  // Completes the file under its name.
  void Finish();

 private:
  TAtomicFile FFile;
  struct sf_private_tag* FSound = nullptr;
};
