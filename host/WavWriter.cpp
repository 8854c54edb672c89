/*
 * Feeds float frames to libsndfile through FFile's descriptor; the order is constructor, as many
 * Write calls as needed, then one Finish, after which the writer is spent.
 */
#include "host/WavWriter.h"

#include <sndfile.h>

#include "host/HostError.h"

TWavWriter::TWavWriter(const std::string& Path, int SampleRate, TSampleFormat Format) : FFile(Path) {
  static const int Subtypes[] = {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_FLOAT};
  SF_INFO Info{};
  Info.samplerate = SampleRate;
  Info.channels = 2;
  Info.format = SF_FORMAT_WAV | Subtypes[Format];
  FSound = sf_open_fd(FFile.Descriptor(), SFM_WRITE, &Info, SF_FALSE);
  if (!FSound) throw EHostError("cannot write " + Path + ": " + sf_strerror(nullptr));
  // Without this, samples beyond full scale would wrap around in the integer formats.
  sf_command(FSound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

TWavWriter::~TWavWriter() {
  if (FSound) sf_close(FSound);
}

void TWavWriter::Write(const float* Frames, int Count) {
  if (sf_writef_float(FSound, Frames, Count) != Count)
    throw EHostError("cannot write " + FFile.Path() + ": " + sf_strerror(FSound));
}

void TWavWriter::Finish() {
  int Result = sf_close(FSound);
  // Cleared before the check, so that the destructor does not close the handle again when this
  // throws.
  FSound = nullptr;
  if (Result != 0) throw EHostError("cannot write " + FFile.Path() + ": " + sf_error_number(Result));
  FFile.Commit();
}
