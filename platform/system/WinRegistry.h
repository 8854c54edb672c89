// The settings store standing for the registry: two hives in `.reg` text files.
// Current user: $TRIVANE_USER_REG, else $XDG_CONFIG_HOME/quorvin/user.reg (~/.config/...).
// Local machine: $TRIVANE_MACHINE_REG, else /etc/quorvin/machine.reg.
// Key names are case-insensitive; every write replaces its file atomically; a missing or
// damaged file reads as empty (a damaged one is reported on standard error and kept aside
// as <file>.damaged before it is first replaced). The local machine's key
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts" lists the installed font faces.
#pragma once

#include "platform/system/WinTypes.h"

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002));

using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200; // accepted; there is one view
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_QWORD = 11;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results are ERROR_SUCCESS or an error code (ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_MORE_DATA when a buffer is too small, ERROR_NO_MORE_ITEMS past the end of an
// enumeration, ERROR_ACCESS_DENIED when a hive file cannot be written).
LSTATUS RegOpenKeyEx(HKEY Key, const char* SubKey, DWORD Options, REGSAM Access, HKEY* Result);
LSTATUS RegCreateKeyEx(HKEY Key, const char* SubKey, DWORD Reserved, char* Class, DWORD Options,
                       REGSAM Access, void* Security, HKEY* Result, DWORD* Disposition);
LSTATUS RegCloseKey(HKEY Key);
// Strings come back zero-terminated (the size includes the terminator). Null Data with a
// Size asks for the size.
LSTATUS RegQueryValueEx(HKEY Key, const char* Name, DWORD* Reserved, DWORD* Type, BYTE* Data,
                        DWORD* Size);
LSTATUS RegSetValueEx(HKEY Key, const char* Name, DWORD Reserved, DWORD Type, const BYTE* Data,
                      DWORD Size);
LSTATUS RegDeleteValue(HKEY Key, const char* Name);
// Deletes a key without subkeys.
LSTATUS RegDeleteKey(HKEY Key, const char* SubKey);
// NameSize in: buffer size in characters; out: name length without terminator.
LSTATUS RegEnumKeyEx(HKEY Key, DWORD Index, char* Name, DWORD* NameSize, DWORD* Reserved,
                     char* Class, DWORD* ClassSize, void* LastWriteTime);
LSTATUS RegEnumValue(HKEY Key, DWORD Index, char* Name, DWORD* NameSize, DWORD* Reserved,
                     DWORD* Type, BYTE* Data, DWORD* DataSize);
LSTATUS RegQueryInfoKey(HKEY Key, char* Class, DWORD* ClassSize, DWORD* Reserved, DWORD* SubKeys,
                        DWORD* MaxSubKeyLen, DWORD* MaxClassLen, DWORD* Values,
                        DWORD* MaxValueNameLen, DWORD* MaxValueLen, DWORD* SecurityDescriptor,
                        void* LastWriteTime);
LSTATUS RegFlushKey(HKEY Key);
