// The registry functions over the two hives of the settings store.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "platform/system/FontList.h"
#include "platform/system/Handles.h"
#include "platform/system/RegistryHive.h"
#include "platform/system/WinRegistry.h"

namespace {

enum { hvUser, hvMachine, hvCount };

const char* const FontsKeyPath[] = {"software", "microsoft", "windows nt", "currentversion", "fonts"};

// An open key remembers its place by path, not by pointer, because a refresh of the hive rebuilds
// the tree and would leave a TRegKey pointer dangling. A handle can therefore outlive its key, and
// lookups through it then fail.
struct TOpenKey : THandleObject {
  int Hive = hvUser;
  std::vector<std::string> Path;
};

struct TStore {
  std::recursive_mutex Lock;
  TRegHive Hives[hvCount] = {TRegHive("HKEY_CURRENT_USER"), TRegHive("HKEY_LOCAL_MACHINE")};
  THandleTable<TOpenKey> Keys{THandleKind::Key};
  // True while the machine tree carries the installed fonts; it must go back to false whenever
  // that tree is replaced.
  bool FontsAdded = false;
};

TStore& Store() {
  static TStore S;
  return S;
}

std::string HivePath(int Hive) {
  if (Hive == hvMachine) {
    const char* E = getenv("TRIVANE_MACHINE_REG");
    return E && *E ? E : "/etc/quorvin/machine.reg";
  }
  const char* E = getenv("TRIVANE_USER_REG");
  if (E && *E) return E;
  const char* Config = getenv("XDG_CONFIG_HOME");
  if (Config && *Config) return std::string(Config) + "/quorvin/user.reg";
  const char* Home = getenv("HOME");
  return std::string(Home ? Home : "") + "/.config/quorvin/user.reg";
}

// Whether the path leads to the fonts key or to a key on the way there.
bool NearFontsKey(int Hive, const std::vector<std::string>& Path) {
  // A path that is a prefix of the fonts path counts: software\microsoft matches,
  // software\microsoft\office does not, and neither does the empty path or one below the fonts
  // key.
  if (Hive != hvMachine || Path.empty() || Path.size() > std::size(FontsKeyPath)) return false;
  for (size_t I = 0; I < Path.size(); ++I)
    if (!SameRegName(Path[I], FontsKeyPath[I])) return false;
  return true;
}

// The fonts key lives beside the file's own keys; its values are never written.
void AddFontsKey(TRegHive& Hive) {
  TRegKey* K = &Hive.Root();
  for (const char* Part : FontsKeyPath) {
    // Keys the file already has stay real; those made here are marked virtual, so saving leaves
    // them out unless real content is put in them.
    bool Existed = K->FindKey(Part) != nullptr;
    K = K->AddKey(Part);
    if (!Existed) K->Virtual = true;
  }
  for (auto& [Name, File] : InstalledFontFaces()) {
    // A value of the same name from the file wins over the installed font.
    if (K->FindValue(Name)) continue;
    TRegValue V{Name, REG_SZ, std::vector<BYTE>(File.begin(), File.end()), true};
    K->Values.push_back(std::move(V));
  }
}

// Brings the hive up to date with its file before use. A replaced machine tree has lost its fonts,
// so the flag is cleared and they are added again when asked for. WantFonts may be true only for
// the machine hive, as FontsAdded tells of that tree alone.
TRegHive& FreshHive(int Hive, bool WantFonts) {
  TRegHive& H = Store().Hives[Hive];
  if (H.Refresh(HivePath(Hive)) && Hive == hvMachine) Store().FontsAdded = false;
  if (WantFonts && !Store().FontsAdded) {
    AddFontsKey(H);
    Store().FontsAdded = true;
  }
  return H;
}

std::vector<std::string> SplitPath(const char* SubKey) {
  std::vector<std::string> Parts;
  if (!SubKey) return Parts;
  std::stringstream In(SubKey);
  std::string Part;
  while (std::getline(In, Part, '\\'))
    if (!Part.empty()) Parts.push_back(Part);
  return Parts;
}

// Resolves a key handle plus a sub-key path to (hive, full path).
bool Resolve(HKEY Key, const char* SubKey, int& Hive, std::vector<std::string>& Path) {
  if (Key == HKEY_CURRENT_USER) Hive = hvUser, Path.clear();
  else if (Key == HKEY_LOCAL_MACHINE) Hive = hvMachine, Path.clear();
  else if (auto K = Store().Keys.Get(Key)) Hive = K->Hive, Path = K->Path;
  else return false;
  for (auto& P : SplitPath(SubKey)) Path.push_back(P);
  return true;
}

// Follows the path from a freshly read root. Without Create a missing key gives null; with it,
// missing keys on the way are added and the result is not null. Created is set to true on an
// addition but not cleared otherwise, so the caller must start it at false.
TRegKey* Walk(int Hive, const std::vector<std::string>& Path, bool Create, bool* Created = nullptr) {
  bool Fonts = NearFontsKey(Hive, Path);
  TRegKey* K = &FreshHive(Hive, Fonts).Root();
  for (auto& P : Path) {
    TRegKey* Next = K->FindKey(P);
    if (!Next && !Create) return nullptr;
    if (!Next && Created) *Created = true;
    K = Next ? Next : K->AddKey(P);
  }
  return K;
}

// The key of an open handle (or a predefined root), with the hive refreshed.
TRegKey* KeyOf(HKEY Key, int& Hive) {
  std::vector<std::string> Path;
  // Null stands for both an unknown handle and a key that has since gone from the tree.
  if (!Resolve(Key, nullptr, Hive, Path)) return nullptr;
  return Walk(Hive, Path, false);
}

// Writes the edited tree. On failure the reload throws the edit away and invalidates pointers into
// the tree, and since it bypasses FreshHive the font flag is cleared here.
LSTATUS SaveHive(int Hive) {
  TRegHive& H = Store().Hives[Hive];
  if (H.Save()) return ERROR_SUCCESS;
  // Keep memory equal to the file, so a failed write is not mistaken for a stored one.
  H.Reload(HivePath(Hive));
  if (Hive == hvMachine) Store().FontsAdded = false;
  return LSTATUS(ERROR_ACCESS_DENIED);
}

HKEY NewHandle(int Hive, std::vector<std::string> Path) {
  auto K = std::make_shared<TOpenKey>();
  K->Hive = Hive;
  K->Path = std::move(Path);
  return reinterpret_cast<HKEY>(Store().Keys.Add(K));
}

// Copies bytes out with the size protocol: null Data asks for the size.
LSTATUS CopyOut(const std::vector<BYTE>& Bytes, BYTE* Data, DWORD* Size) {
  if (!Size) return Data ? LSTATUS(ERROR_INVALID_PARAMETER) : LSTATUS(ERROR_SUCCESS);
  DWORD Need = DWORD(Bytes.size());
  // The caller's capacity is saved before *Size is overwritten with the need. With 6 bytes stored
  // and room for 4, the caller gets 6, ERROR_MORE_DATA and no data.
  DWORD Have = *Size;
  *Size = Need;
  if (!Data) return ERROR_SUCCESS;
  if (Have < Need) return LSTATUS(ERROR_MORE_DATA);
  if (Need) std::memcpy(Data, Bytes.data(), Need);
  return ERROR_SUCCESS;
}

// Strings are stored without a terminator, so one is added for callers: abc is 3 bytes in the tree
// and 4 here.
std::vector<BYTE> ValueBytes(const TRegValue& V) {
  std::vector<BYTE> B = V.Data;
  if (V.Type == REG_SZ || V.Type == REG_EXPAND_SZ) B.push_back(0);
  return B;
}

// The size counts the terminator on the way in but not on success: Fonts needs room for 6 and
// reports 5. When the buffer is too short, 6 is reported and nothing is copied.
LSTATUS CopyName(const std::string& Name, char* Buffer, DWORD* Size) {
  if (!Buffer || !Size) return LSTATUS(ERROR_INVALID_PARAMETER);
  if (*Size < Name.size() + 1) {
    *Size = DWORD(Name.size() + 1);
    return LSTATUS(ERROR_MORE_DATA);
  }
  std::memcpy(Buffer, Name.c_str(), Name.size() + 1);
  *Size = DWORD(Name.size());
  return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY Key, const char* SubKey, DWORD, REGSAM, HKEY* Result) {
  if (!Result) return LSTATUS(ERROR_INVALID_PARAMETER);
  *Result = nullptr;
  std::lock_guard L(Store().Lock);
  int Hive;
  std::vector<std::string> Path;
  if (!Resolve(Key, SubKey, Hive, Path)) return LSTATUS(ERROR_INVALID_HANDLE);
  if (!Walk(Hive, Path, false)) return LSTATUS(ERROR_FILE_NOT_FOUND);
  *Result = NewHandle(Hive, std::move(Path));
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY Key, const char* SubKey, DWORD, char*, DWORD, REGSAM, void*, HKEY* Result,
                       DWORD* Disposition) {
  if (!Result) return LSTATUS(ERROR_INVALID_PARAMETER);
  *Result = nullptr;
  std::lock_guard L(Store().Lock);
  int Hive;
  std::vector<std::string> Path;
  if (!Resolve(Key, SubKey, Hive, Path)) return LSTATUS(ERROR_INVALID_HANDLE);
  bool Created = false;
  Walk(Hive, Path, true, &Created);
  if (Created) {
    if (LSTATUS E = SaveHive(Hive)) return E;
  }
  if (Disposition) *Disposition = Created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *Result = NewHandle(Hive, std::move(Path));
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY Key) {
  // Predefined roots own no table entry, so closing them succeeds without effect.
  if (Key == HKEY_CURRENT_USER || Key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  return Store().Keys.Remove(Key) ? LSTATUS(ERROR_SUCCESS) : LSTATUS(ERROR_INVALID_HANDLE);
}

LSTATUS RegQueryValueEx(HKEY Key, const char* Name, DWORD*, DWORD* Type, BYTE* Data, DWORD* Size) {
  std::lock_guard L(Store().Lock);
  int Hive;
  TRegKey* K = KeyOf(Key, Hive);
  if (!K) return LSTATUS(ERROR_FILE_NOT_FOUND);
  // A null name means the default value, which is stored under the empty name.
  TRegValue* V = K->FindValue(Name ? Name : "");
  if (!V) return LSTATUS(ERROR_FILE_NOT_FOUND);
  // Set before the copy, so the caller learns the type even when the buffer is too small.
  if (Type) *Type = V->Type;
  return CopyOut(ValueBytes(*V), Data, Size);
}

LSTATUS RegSetValueEx(HKEY Key, const char* Name, DWORD, DWORD Type, const BYTE* Data, DWORD Size) {
  if (Type == REG_DWORD && Size != 4) return LSTATUS(ERROR_INVALID_PARAMETER);
  if (Type == REG_QWORD && Size != 8) return LSTATUS(ERROR_INVALID_PARAMETER);
  if (Size && !Data) return LSTATUS(ERROR_INVALID_PARAMETER);
  std::lock_guard L(Store().Lock);
  int Hive;
  TRegKey* K = KeyOf(Key, Hive);
  if (!K) return LSTATUS(ERROR_INVALID_HANDLE);
  // The new value is real, so it also replaces a virtual font value of that name with one that is
  // saved.
  TRegValue V{Name ? Name : "", Type, std::vector<BYTE>(Data, Data + Size), false};
  // Strings are kept without their terminator (and without anything after it).
  if (Type == REG_SZ || Type == REG_EXPAND_SZ) {
    // The bytes ab, zero, cd are kept as ab; without a zero, End is the end and nothing is cut.
    auto End = std::find(V.Data.begin(), V.Data.end(), BYTE(0));
    V.Data.erase(End, V.Data.end());
  }
  if (TRegValue* Old = K->FindValue(V.Name)) *Old = std::move(V);
  else K->Values.push_back(std::move(V));
  // A key that now holds a stored value must be written, even if AddFontsKey made it.
  K->Virtual = false;
  return SaveHive(Hive);
}

LSTATUS RegDeleteValue(HKEY Key, const char* Name) {
  std::lock_guard L(Store().Lock);
  int Hive;
  TRegKey* K = KeyOf(Key, Hive);
  if (!K) return LSTATUS(ERROR_INVALID_HANDLE);
  TRegValue* V = K->FindValue(Name ? Name : "");
  // Virtual values are not in the file, so they are reported as absent here although queries find
  // them.
  if (!V || V->Virtual) return LSTATUS(ERROR_FILE_NOT_FOUND);
  K->RemoveValue(V->Name);
  return SaveHive(Hive);
}

LSTATUS RegDeleteKey(HKEY Key, const char* SubKey) {
  std::lock_guard L(Store().Lock);
  int Hive;
  std::vector<std::string> Path;
  if (!Resolve(Key, SubKey, Hive, Path)) return LSTATUS(ERROR_INVALID_HANDLE);
  // The sub-key must be named, which also keeps the predefined roots from being deleted.
  if (Path.empty() || !SubKey || !*SubKey) return LSTATUS(ERROR_ACCESS_DENIED);
  std::string Last = Path.back();
  Path.pop_back();
  TRegKey* Parent = Walk(Hive, Path, false);
  TRegKey* Target = Parent ? Parent->FindKey(Last) : nullptr;
  if (!Target) return LSTATUS(ERROR_FILE_NOT_FOUND);
  // A key with sub-keys is refused; the caller has to delete from the leaves up.
  if (!Target->Keys.empty()) return LSTATUS(ERROR_ACCESS_DENIED);
  Parent->RemoveKey(Last);
  return SaveHive(Hive);
}

LSTATUS RegEnumKeyEx(HKEY Key, DWORD Index, char* Name, DWORD* NameSize, DWORD*, char*, DWORD* ClassSize, void*) {
  std::lock_guard L(Store().Lock);
  int Hive;
  TRegKey* K = KeyOf(Key, Hive);
  if (!K) return LSTATUS(ERROR_INVALID_HANDLE);
  // Index is a position in the present list, so deleting key 0 moves the former key 1 to 0.
  if (Index >= K->Keys.size()) return LSTATUS(ERROR_NO_MORE_ITEMS);
  if (ClassSize) *ClassSize = 0;
  return CopyName(K->Keys[Index]->Name, Name, NameSize);
}

LSTATUS RegEnumValue(HKEY Key, DWORD Index, char* Name, DWORD* NameSize, DWORD*, DWORD* Type, BYTE* Data,
                     DWORD* DataSize) {
  std::lock_guard L(Store().Lock);
  int Hive;
  TRegKey* K = KeyOf(Key, Hive);
  if (!K) return LSTATUS(ERROR_INVALID_HANDLE);
  if (Index >= K->Values.size()) return LSTATUS(ERROR_NO_MORE_ITEMS);
  const TRegValue& V = K->Values[Index];
  // The name goes first; if it does not fit, neither type nor data is written.
  if (LSTATUS E = CopyName(V.Name, Name, NameSize)) return E;
  if (Type) *Type = V.Type;
  return CopyOut(ValueBytes(V), Data, DataSize);
}

LSTATUS RegQueryInfoKey(HKEY Key, char*, DWORD* ClassSize, DWORD*, DWORD* SubKeys, DWORD* MaxSubKeyLen,
                        DWORD* MaxClassLen, DWORD* Values, DWORD* MaxValueNameLen, DWORD* MaxValueLen,
                        DWORD* SecurityDescriptor, void*) {
  std::lock_guard L(Store().Lock);
  int Hive;
  TRegKey* K = KeyOf(Key, Hive);
  if (!K) return LSTATUS(ERROR_INVALID_HANDLE);
  DWORD MaxKey = 0, MaxName = 0, MaxData = 0;
  for (auto& S : K->Keys) MaxKey = std::max(MaxKey, DWORD(S->Name.size()));
  for (auto& V : K->Values) {
    MaxName = std::max(MaxName, DWORD(V.Name.size()));
    // Measured through ValueBytes to include the terminator, while names are counted without one:
    // a string value Face holding Arial gives 4 and 6.
    MaxData = std::max(MaxData, DWORD(ValueBytes(V).size()));
  }
  if (ClassSize) *ClassSize = 0;
  if (SubKeys) *SubKeys = DWORD(K->Keys.size());
  if (MaxSubKeyLen) *MaxSubKeyLen = MaxKey;
  if (MaxClassLen) *MaxClassLen = 0;
  if (Values) *Values = DWORD(K->Values.size());
  if (MaxValueNameLen) *MaxValueNameLen = MaxName;
  if (MaxValueLen) *MaxValueLen = MaxData;
  if (SecurityDescriptor) *SecurityDescriptor = 0;
  return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY Key) {
  std::lock_guard L(Store().Lock);
  int Hive;
  // The functions that set, create or delete save before they return, so nothing is left to write
  // and just the handle is checked.
  return KeyOf(Key, Hive) ? LSTATUS(ERROR_SUCCESS) : LSTATUS(ERROR_INVALID_HANDLE);
}
