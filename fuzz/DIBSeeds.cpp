// Writes the seed corpus of the bitmap-reader fuzz target: one small file of each format the
// readers know, into the folder given as the only argument.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/DIB.h"

static void Save(TDIB& D, const std::string& Path) {
  TFileStream S(Path, fmCreate);
  D.SaveToStream(&S);
}

static void Raw(const std::vector<uint8_t>& Bytes, const std::string& Path) {
  TFileStream S(Path, fmCreate);
  S.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
}

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", Argv[0]);
    return 2;
  }
  const std::string Dir = std::string(Argv[1]) + "/";
  for (int Bits : {1, 4, 8, 16, 24, 32}) {
    TDIB D(5, 3, Bits, true);
    if (Bits >= 24) D.FillDisc(2, 1, 0, 2, 0xFF8040C0, 1.0f);
    Save(D, Dir + "bmp" + std::to_string(Bits) + ".bmp");
  }
  // Run-length 8, bottom-up: a run, an end of line, an absolute block, a delta, the end.
  std::vector<uint8_t> Rle = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 4, 0, 0,
                              40, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0,
                              16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Rle.resize(54 + 1024, 0x40);
  for (uint8_t B : {4, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 2, 1, 1, 0, 1}) Rle.push_back(B);
  Raw(Rle, Dir + "rle8.bmp");
  std::vector<uint8_t> Tga(18, 0);
  Tga[2] = 2; Tga[12] = 2; Tga[14] = 2; Tga[16] = 32;
  Tga.resize(18 + 16, 0x7F);
  Raw(Tga, Dir + "true32.tga");
  TDIB Stored(3, 3, 32, true);
  TFileStream S(Dir + "stored.dib", fmCreate);
  Stored.WriteData(&S);
  return 0;
}
