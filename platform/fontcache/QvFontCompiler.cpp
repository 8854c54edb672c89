// Build step: turns the readable glyph source into the binary icon font.
//   trivane_qvfontc SOURCE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/fontcache/QvFontFormat.h"

// Exits with 2 for a wrong argument count, 1 when a step reports failure and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: trivane_qvfontc SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream In(argv[1]);
  if (!In) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::stringstream Text;
  Text << In.rdbuf();
  TQvFont Font;
  std::string Error;
  if (!ParseQvSource(Text.str(), Font, Error)) {
    std::cerr << argv[1] << ": " << Error << "\n";
    return 1;
  }
  std::vector<uint8_t> Bytes = WriteQvFont(Font);
  // The output is built under a temporary name and then renamed, so a source that does not parse
  // leaves an earlier output untouched.
  std::string Temp = std::string(argv[2]) + ".tmp";
  {
    // The block ends the stream's life, which flushes and closes the file before the rename.
    std::ofstream Out(Temp, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    if (!Out) {
      std::cerr << Temp << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(Temp.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
