/*
 * Keeps a tree of registry keys in step with a text file. Refresh compares the file's signature
 * with the last one seen and, when they differ, lets Load read the text and Parse rebuild the
 * tree; Save turns the tree back into text through Serialize and swaps the new file in. Virtual
 * values, and virtual keys with nothing real below them, live in memory alone. Refresh or Reload
 * has to come before Save, as it sets the path, and a refresh that rereads the file discards
 * unsaved edits and the pointers into the tree.
 */
#include "platform/system/RegistryHive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/WinRegistry.h"

namespace {

const char* const FileHeader = "Windows Registry Editor Version 5.00";

bool StatSignature(const std::string& Path, uint64_t Out[4]) {
  struct stat S;
  if (stat(Path.c_str(), &S) != 0) return false;
  Out[0] = S.st_dev;
  // The inode catches a file swapped in by rename even when size and time agree.
  Out[1] = S.st_ino;
  Out[2] = uint64_t(S.st_size);
  Out[3] = uint64_t(S.st_mtim.tv_sec) * 1000000000ull + uint64_t(S.st_mtim.tv_nsec);
  return true;
}

std::string Trim(const std::string& S) {
  size_t B = 0, E = S.size();
  while (B < E && std::isspace((unsigned char)S[B])) ++B;
  while (E > B && std::isspace((unsigned char)S[E - 1])) --E;
  return S.substr(B, E - B);
}

// Reads a quoted string starting at Text[Pos] == '"'; Pos ends after the closing quote.
bool ReadQuoted(const std::string& Text, size_t& Pos, std::string& Out) {
  if (Pos >= Text.size() || Text[Pos] != '"') return false;
  Out.clear();
  for (++Pos; Pos < Text.size(); ++Pos) {
    char C = Text[Pos];
    if (C == '"') { ++Pos; return true; }
    if (C == '\\') {
      if (++Pos >= Text.size()) return false;
      C = Text[Pos];
      if (C != '\\' && C != '"') return false;
    }
    Out += C;
  }
  return false;
}

std::string Quote(const std::string& S) {
  std::string Out = "\"";
  for (char C : S) {
    if (C == '\\' || C == '"') Out += '\\';
    Out += C;
  }
  return Out + '"';
}

bool ParseHexBytes(const std::string& Text, std::vector<BYTE>& Out) {
  Out.clear();
  std::string Part;
  std::stringstream In(Text);
  while (std::getline(In, Part, ',')) {
    Part = Trim(Part);
    // Blank text after the last comma is allowed; an empty item in the middle, as in 01,,02,
    // fails.
    if (Part.empty() && In.eof()) break;
    if (Part.size() != 2 || !std::isxdigit((unsigned char)Part[0]) || !std::isxdigit((unsigned char)Part[1])) return false;
    Out.push_back(BYTE(std::stoul(Part, nullptr, 16)));
  }
  return true;
}

std::string HexBytes(const std::vector<BYTE>& Data) {
  std::string Out;
  char Buf[4];
  for (size_t I = 0; I < Data.size(); ++I) {
    snprintf(Buf, sizeof Buf, "%02x", Data[I]);
    if (I) Out += ',';
    Out += Buf;
  }
  return Out;
}

// Parses the part after '=' of a value line.
bool ParseData(const std::string& Text, TRegValue& V) {
  if (!Text.empty() && Text[0] == '"') {
    size_t Pos = 0;
    std::string S;
    if (!ReadQuoted(Text, Pos, S) || !Trim(Text.substr(Pos)).empty()) return false;
    V.Type = REG_SZ;
    V.Data.assign(S.begin(), S.end());
    return true;
  }
  if (Text.rfind("dword:", 0) == 0) {
    std::string Hex = Text.substr(6);
    // At most 8 digits keep the number within 32 bits. dword:1f becomes 31, held as 4 bytes in the
    // machine's own byte order.
    if (Hex.empty() || Hex.size() > 8) return false;
    for (char C : Hex)
      if (!std::isxdigit((unsigned char)C)) return false;
    uint32_t D = uint32_t(std::stoul(Hex, nullptr, 16));
    V.Type = REG_DWORD;
    V.Data.assign(reinterpret_cast<BYTE*>(&D), reinterpret_cast<BYTE*>(&D) + 4);
    return true;
  }
  if (Text.rfind("hex:", 0) == 0) {
    V.Type = REG_BINARY;
    return ParseHexBytes(Text.substr(4), V.Data);
  }
  if (Text.rfind("hex(", 0) == 0) {
    size_t Close = Text.find("):");
    if (Close == std::string::npos) return false;
    std::string T = Text.substr(4, Close - 4);
    if (T.empty() || T.size() > 8) return false;
    for (char C : T)
      if (!std::isxdigit((unsigned char)C)) return false;
    V.Type = DWORD(std::stoul(T, nullptr, 16));
    return ParseHexBytes(Text.substr(Close + 2), V.Data);
  }
  return false;
}

std::string FormatData(const TRegValue& V) {
  if (V.Type == REG_SZ) return Quote(std::string(V.Data.begin(), V.Data.end()));
  // A DWORD value of another length, which a hex(4) line can bring in, falls through to the
  // general form below so its bytes are kept.
  if (V.Type == REG_DWORD && V.Data.size() == 4) {
    uint32_t D;
    std::memcpy(&D, V.Data.data(), 4);
    char Buf[16];
    snprintf(Buf, sizeof Buf, "dword:%08x", D);
    return Buf;
  }
  if (V.Type == REG_BINARY) return "hex:" + HexBytes(V.Data);
  char Buf[24];
  snprintf(Buf, sizeof Buf, "hex(%x):", V.Type);
  return Buf + HexBytes(V.Data);
}

void SerializeValues(const TRegKey& Key, const std::string& Path, std::string& Out) {
  // The header line is written even when no values follow, since it is all that records an empty
  // key.
  Out += "\n[" + Path + "]\n";
  for (auto& V : Key.Values) {
    if (V.Virtual) continue;
    Out += (V.Name.empty() ? std::string("@") : Quote(V.Name)) + "=" + FormatData(V) + "\n";
  }
}

bool HasRealValues(const TRegKey& Key) {
  for (auto& V : Key.Values)
    if (!V.Virtual) return true;
  return false;
}

// A key is written when it has values or is a leaf; keys above it are implied by its path.
void SerializeKey(const TRegKey& Key, const std::string& Path, std::string& Out) {
  if (!Key.HasRealContent()) return;
  // If App has no values and App\Sub has one, just App\Sub gets a header; Parse recreates App from
  // that path.
  if (HasRealValues(Key) || (Key.Keys.empty() && !Key.Virtual)) SerializeValues(Key, Path, Out);
  for (auto& K : Key.Keys) SerializeKey(*K, Path + "\\" + K->Name, Out);
}

// Joins lines that end in a backslash (long hex data).
std::vector<std::string> LogicalLines(const std::string& Text) {
  std::vector<std::string> Lines;
  std::stringstream In(Text);
  std::string Line, Pending;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    std::string T = Trim(Line);
    if (!Pending.empty() || (!T.empty() && T.find('=') != std::string::npos && T.back() == '\\' && T[0] != '[')) {
      bool More = !T.empty() && T.back() == '\\';
      Pending += More ? T.substr(0, T.size() - 1) : T;
      if (More) continue;
      Lines.push_back(Pending);
      Pending.clear();
      continue;
    }
    Lines.push_back(Line);
  }
  if (!Pending.empty()) Lines.push_back(Pending);
  return Lines;
}

} // namespace

bool SameRegName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower((unsigned char)A[I]) != std::tolower((unsigned char)B[I])) return false;
  return true;
}

TRegKey* TRegKey::FindKey(const std::string& KeyName) const {
  for (auto& K : Keys)
    if (SameRegName(K->Name, KeyName)) return K.get();
  return nullptr;
}

// An existing key is returned as it is, in its old spelling. Keys are held by unique_ptr, so the
// pointer stays good when siblings are added.
TRegKey* TRegKey::AddKey(const std::string& KeyName) {
  if (TRegKey* K = FindKey(KeyName)) return K;
  Keys.push_back(std::make_unique<TRegKey>());
  Keys.back()->Name = KeyName;
  return Keys.back().get();
}

bool TRegKey::RemoveKey(const std::string& KeyName) {
  for (auto It = Keys.begin(); It != Keys.end(); ++It)
    if (SameRegName((*It)->Name, KeyName)) {
      Keys.erase(It);
      return true;
    }
  return false;
}

// The pointer goes into the Values vector, so adding or removing values can invalidate it.
TRegValue* TRegKey::FindValue(const std::string& ValueName) {
  for (auto& V : Values)
    if (SameRegName(V.Name, ValueName)) return &V;
  return nullptr;
}

bool TRegKey::RemoveValue(const std::string& ValueName) {
  for (auto It = Values.begin(); It != Values.end(); ++It)
    if (SameRegName(It->Name, ValueName)) {
      Values.erase(It);
      return true;
    }
  return false;
}

// A virtual key counts as real once anything below it is real, so a value stored under it keeps
// its path in the file.
bool TRegKey::HasRealContent() const {
  if (!Virtual) return true;
  for (auto& V : Values)
    if (!V.Virtual) return true;
  for (auto& K : Keys)
    if (K->HasRealContent()) return true;
  return false;
}

bool TRegHive::Parse(const std::string& Text, std::string& Reason) {
  // The old tree is gone before the text is checked; on failure a partial tree remains, which Load
  // clears.
  FRoot = TRegKey();
  TRegKey* Current = nullptr;
  int LineNo = 0;
  for (const std::string& Raw : LogicalLines(Text)) {
    ++LineNo;
    std::string Line = Trim(Raw);
    if (Line.empty() || Line[0] == ';') continue;
    if (LineNo == 1 && (Line == FileHeader || Line == "REGEDIT4")) continue;
    if (Line[0] == '[') {
      if (Line.back() != ']') { Reason = "line " + std::to_string(LineNo) + ": unclosed key name"; return false; }
      std::string Path = Line.substr(1, Line.size() - 2);
      std::string Prefix = FRootName;
      // The character after the root name must be a backslash or the end, so HKEY_CURRENT_USERS
      // does not pass for HKEY_CURRENT_USER.
      if (!SameRegName(Path.substr(0, Prefix.size()), Prefix) ||
          (Path.size() > Prefix.size() && Path[Prefix.size()] != '\\')) {
        Reason = "line " + std::to_string(LineNo) + ": key outside " + FRootName;
        return false;
      }
      Current = &FRoot;
      std::stringstream Parts(Path.size() > Prefix.size() ? Path.substr(Prefix.size() + 1) : "");
      std::string Part;
      while (std::getline(Parts, Part, '\\'))
        if (!Part.empty()) Current = Current->AddKey(Part);
      continue;
    }
    TRegValue V;
    size_t Pos = 0;
    // An @ leaves the name empty, which is how the default value is stored.
    if (Line[0] == '@') Pos = 1;
    else if (!ReadQuoted(Line, Pos, V.Name)) { Reason = "line " + std::to_string(LineNo) + ": bad value name"; return false; }
    std::string Rest = Trim(Line.substr(Pos));
    if (!Current || Rest.empty() || Rest[0] != '=' || !ParseData(Trim(Rest.substr(1)), V)) {
      Reason = "line " + std::to_string(LineNo) + ": bad value";
      return false;
    }
    // For a repeated name the last line wins, in the first one's position.
    if (TRegValue* Old = Current->FindValue(V.Name)) *Old = V;
    else Current->Values.push_back(V);
  }
  return true;
}

std::string TRegHive::Serialize() const {
  std::string Out = std::string(FileHeader) + "\n";
  if (HasRealValues(FRoot)) SerializeValues(FRoot, FRootName, Out);
  for (auto& K : FRoot.Keys) SerializeKey(*K, FRootName + "\\" + K->Name, Out);
  return Out;
}

bool TRegHive::Refresh(const std::string& Path) {
  uint64_t Sig[4] = {};
  bool Exists = StatSignature(Path, Sig);
  // A missing file has a signature of zeros, so it too is handled once and then left alone until
  // it appears.
  if (FLoaded && Path == FPath && std::equal(Sig, Sig + 4, FSignature)) return false;
  FPath = Path;
  // The signature was taken before the read, so a change made during the read shows up as a
  // difference at the next call.
  std::copy(Sig, Sig + 4, FSignature);
  FLoaded = true;
  FDamaged = false;
  FRoot = TRegKey();
  if (Exists) Load();
  return true;
}

void TRegHive::Load() {
  std::ifstream In(FPath, std::ios::binary);
  std::stringstream Buf;
  Buf << In.rdbuf();
  std::string Reason;
  if (!In && !In.eof()) Reason = "cannot be read";
  if (Reason.empty() && Parse(Buf.str(), Reason)) return;
  // Nothing from a damaged file is kept, and FDamaged makes the next Save move the file aside.
  FRoot = TRegKey();
  FDamaged = true;
  fprintf(stderr, "trivane: the settings file %s is damaged (%s); its settings read as empty\n",
          FPath.c_str(), Reason.c_str());
}

bool TRegHive::Save() {
  namespace fs = std::filesystem;
  std::error_code Err;
  fs::path Target(FPath);
  // Err is not examined; a folder that could not be made shows as a failure of mkstemp.
  if (Target.has_parent_path()) fs::create_directories(Target.parent_path(), Err);
  // Keep a damaged file aside rather than overwrite what a person may still recover.
  if (FDamaged) {
    fs::rename(Target, fs::path(FPath + ".damaged"), Err);
    FDamaged = false;
  }
  // The temporary file sits in the same folder so that rename stays within one file system and
  // replaces the target in one step.
  std::string Temp = FPath + ".XXXXXX";
  int Fd = mkstemp(Temp.data());
  if (Fd < 0) return false;
  std::string Text = Serialize();
  bool Ok = write(Fd, Text.data(), Text.size()) == ssize_t(Text.size());
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  Ok = fsync(Fd) == 0 && Ok;
  fchmod(Fd, 0644);
  close(Fd);
  if (!Ok || rename(Temp.c_str(), FPath.c_str()) != 0) {
    unlink(Temp.c_str());
    return false;
  }
  // Without this the next Refresh would take our own write for a change and rebuild the tree for
  // nothing.
  StatSignature(FPath, FSignature);
  return true;
}
