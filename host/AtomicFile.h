// An output file that appears under its name only once it is complete: written to a temporary
// file in the same folder and renamed over the target by Commit; removed if never committed,
// also when an interrupt or termination signal ends the program.
#pragma once

#include <string>

class TAtomicFile {
 public:
  // Throws EHostError naming Path when the temporary file cannot be made.
  explicit TAtomicFile(const std::string& Path);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Open for reading and writing.
  int Descriptor() const { return FDescriptor; }
  const std::string& Path() const { return FPath; }
  // Flushes, closes and renames; throws EHostError (and removes the temporary file) on failure.
  void Commit();

 private:
  std::string FPath;
  std::string FTempPath;
  int FDescriptor = -1;
  int FPendingSlot = -1;
  bool FCommitted = false;
};
