// One hive of the settings store: a tree of keys with typed values, read from and written
// to a `.reg` text file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/WinTypes.h"

struct TRegValue {
  std::string Name;
  DWORD Type = 0;
  std::vector<BYTE> Data; // strings without their terminator
  bool Virtual = false;   // supplied by the system, never written to the file
};

struct TRegKey {
  std::string Name;
  std::vector<TRegValue> Values;
  std::vector<std::unique_ptr<TRegKey>> Keys;
  bool Virtual = false;

  TRegKey* FindKey(const std::string& KeyName) const;
  TRegKey* AddKey(const std::string& KeyName);
  bool RemoveKey(const std::string& KeyName);
  TRegValue* FindValue(const std::string& ValueName);
  bool RemoveValue(const std::string& ValueName);
  bool HasRealContent() const;
};

// Case-insensitive comparison of key and value names (ASCII letters).
bool SameRegName(const std::string& A, const std::string& B);

class TRegHive {
public:
  // RootName is the file's name of the hive ("HKEY_CURRENT_USER").
  explicit TRegHive(std::string RootName) : FRootName(std::move(RootName)) {}

  // Reads the file at Path when it differs from what was read last (or the path changed).
  // A damaged file reads as empty and is reported on standard error.
  // Answers whether the contents were replaced.
  bool Refresh(const std::string& Path);
  // Reads the file again even when it looks unchanged.
  void Reload(const std::string& Path) {
    FLoaded = false;
    Refresh(Path);
  }
  // Replaces the file atomically; answers false when it cannot be written.
  bool Save();
  TRegKey& Root() { return FRoot; }
  bool Damaged() const { return FDamaged; }

  // Parses text into Root; answers false (with a reason) for a damaged file.
  bool Parse(const std::string& Text, std::string& Reason);
  std::string Serialize() const;

private:
  void Load();
  std::string FRootName;
  std::string FPath;
  TRegKey FRoot;
  bool FDamaged = false;
  bool FLoaded = false;
  // Signature of the file as last read or written: device, inode, size, modification time.
  uint64_t FSignature[4] = {};
};
