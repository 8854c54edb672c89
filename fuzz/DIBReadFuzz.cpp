// libFuzzer target for the bitmap readers: any bytes given to the BMP stream reader, the
// stored-property reader and the TGA reader must either load or raise EInvalidGraphic, and
// whatever loads must survive being expanded, drawn from and written again.
#include <cstddef>
#include <cstdint>

#include "graphics/DIB.h"

static void Exercise(TDIB& D) {
  if (D.Empty()) return;
  TDIB Out(std::min(D.Width(), 64), std::min(D.Height(), 64), 32, true);
  D.CopyTo(&Out, 0, 0, TRect(0, 0, D.Width(), D.Height()));
  TMemoryStream Again;
  D.SaveToStream(&Again);
}

template <class F>
static void Try(const uint8_t* Data, size_t Size, F Read) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, int64_t(Size));
  S.SetPosition(0);
  TDIB D;
  try {
    Read(D, S);
  } catch (const EInvalidGraphic&) {
    return;
  }
  Exercise(D);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Try(Data, Size, [](TDIB& D, TStream& S) { D.LoadFromStream(&S); });
  Try(Data, Size, [](TDIB& D, TStream& S) { D.ReadData(&S); });
  Try(Data, Size, [](TDIB& D, TStream& S) { D.LoadTGAFromStream(&S); });
  return 0;
}
