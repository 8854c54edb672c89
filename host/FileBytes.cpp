/*
 * Reads a file through POSIX calls in chunks until read returns 0, so the size need not be known
 * beforehand. An empty file gives an empty vector.
 */
#include "host/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/HostError.h"

std::vector<uint8_t> ReadFileBytes(const std::string& Path) {
  int Descriptor = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Descriptor < 0) throw EHostError("cannot read " + Path + ": " + std::strerror(errno));
  std::vector<uint8_t> Bytes;
  uint8_t Buffer[65536];
  for (;;) {
    ssize_t N = read(Descriptor, Buffer, sizeof(Buffer));
    // A signal may interrupt read before it delivers data; that is no failure, and the call is
    // repeated.
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      // close may overwrite errno, so the reason is saved before it.
      int Error = errno;
      close(Descriptor);
      throw EHostError("cannot read " + Path + ": " + std::strerror(Error));
    }
    if (N == 0) break;
    Bytes.insert(Bytes.end(), Buffer, Buffer + N);
  }
  close(Descriptor);
  return Bytes;
}
