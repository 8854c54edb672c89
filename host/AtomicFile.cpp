/*
 * Writes an output file under a temporary name and moves it into place when complete. The
 * constructor creates the file and registers its path in a fixed table; the caller writes through
 * the descriptor, then calls Commit. Without a successful Commit the destructor deletes the file,
 * and on an interrupt the signal handler deletes whatever the table lists.
 */
#include "host/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/HostError.h"

namespace {

// Reads errno, so call it before anything else can change it.
std::string Failure(const std::string& What, const std::string& Path) {
  return "cannot " + What + " " + Path + ": " + std::strerror(errno);
}

// Temporary files still open, removed when an interrupt ends the program so that no half
// file is left behind. The handler may only read these fixed buffers.
constexpr int MaxPending = 8;
constexpr size_t MaxPendingPath = 4096;
char Pending[MaxPending][MaxPendingPath];
std::atomic<bool> PendingUsed[MaxPending];

void RemovePending(int Signal) {
  for (int I = 0; I < MaxPending; I++)
    if (PendingUsed[I].load()) unlink(Pending[I]);
  // Restoring the default action and raising again lets the process end by the signal itself, so
  // its parent sees the true cause.
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

int AddPending(const std::string& Path) {
  static bool Installed = false;
  if (!Installed) {
    for (int Signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(Signal, RemovePending);
    Installed = true;
  }
  if (Path.size() >= MaxPendingPath) return -1;
  for (int I = 0; I < MaxPending; I++)
    if (!PendingUsed[I].load()) {
      std::memcpy(Pending[I], Path.c_str(), Path.size() + 1);
      // Marked used only after the path is copied, so the handler never sees a half-written one.
      PendingUsed[I].store(true);
      return I;
    }
  // A full table or an overlong path gives -1: the file still works, but a signal will not remove
  // it.
  return -1;
}

void DropPending(int Slot) {
  if (Slot >= 0) PendingUsed[Slot].store(false);
}

}  // namespace

TAtomicFile::TAtomicFile(const std::string& Path) : FPath(Path) {
  size_t Slash = Path.rfind('/');
  std::string Folder = Slash == std::string::npos ? "" : Path.substr(0, Slash + 1);
  std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  if (Name.empty()) throw EHostError("output file name is empty: " + Path);
  // "out/a.wav" gives "out/.a.wav.XXXXXX". Sharing the target's folder keeps the later rename
  // within one file system.
  std::string Pattern = Folder + "." + Name + ".XXXXXX";
  std::vector<char> Buffer(Pattern.begin(), Pattern.end());
  Buffer.push_back(0);
  FDescriptor = mkostemp(Buffer.data(), O_CLOEXEC);
  if (FDescriptor < 0) throw EHostError(Failure("write", Path));
  FTempPath = Buffer.data();
  FPendingSlot = AddPending(FTempPath);
  // mkstemp makes the file private; give it the permissions a newly created file would get.
  mode_t Mask = umask(0);
  // The mask can only be read by setting it, so it is put back at once. With 022 the file gets
  // 0644.
  umask(Mask);
  fchmod(FDescriptor, 0666 & ~Mask);
}

TAtomicFile::~TAtomicFile() {
  if (FDescriptor >= 0) close(FDescriptor);
  // Deleted before its slot is freed, so a signal in between still finds it listed.
  if (!FCommitted) unlink(FTempPath.c_str());
  DropPending(FPendingSlot);
}

void TAtomicFile::Commit() {
  // EINVAL means the target cannot be synced, as with some special files, and is accepted.
  if (fsync(FDescriptor) != 0 && errno != EINVAL) throw EHostError(Failure("write", FPath));
  int Result = close(FDescriptor);
  // Cleared even when close failed, so the destructor does not close a number that may be in use
  // again.
  FDescriptor = -1;
  if (Result != 0) throw EHostError(Failure("write", FPath));
  if (rename(FTempPath.c_str(), FPath.c_str()) != 0) throw EHostError(Failure("write", FPath));
  FCommitted = true;
  DropPending(FPendingSlot);
  FPendingSlot = -1;
}
