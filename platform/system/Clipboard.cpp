// The clipboard of the process.
#include <map>
#include <mutex>
#include <string>

#include "platform/system/WinClipboard.h"
#include "platform/system/WinGdi.h"
#include "platform/system/WinKernel.h"

namespace {

struct TClipboard {
  // Guards every field below.
  std::mutex Lock;
  bool Open = false;
  DWORD OpenThread = 0;
  HWND OpenWindow = nullptr;
  // The window that last emptied the clipboard, which need not be the one that has it open now.
  HWND Owner = nullptr;
  // These handles belong to the clipboard until they are replaced or emptied out.
  std::map<UINT, HANDLE> Data;
  std::map<std::string, UINT> Names;
};

TClipboard& Clip() {
  static TClipboard C;
  return C;
}

// The caller must hold Lock. Ownership goes by thread, not by window.
bool OpenedByCaller(TClipboard& C) { return C.Open && C.OpenThread == GetCurrentThreadId(); }

// Bitmaps and palettes are GDI objects; every other format is taken to be global memory.
void Release(UINT Format, HANDLE Data) {
  if (Format == CF_BITMAP || Format == CF_PALETTE) DeleteObject(Data);
  else GlobalFree(Data);
}

} // namespace

BOOL OpenClipboard(HWND Owner) {
  auto& C = Clip();
  std::lock_guard L(C.Lock);
  // Opening again from the same thread with the same window succeeds but does not nest: one
  // CloseClipboard ends it.
  if (C.Open && !(C.OpenThread == GetCurrentThreadId() && C.OpenWindow == Owner)) return FALSE;
  C.Open = true;
  C.OpenThread = GetCurrentThreadId();
  C.OpenWindow = Owner;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& C = Clip();
  std::lock_guard L(C.Lock);
  if (!OpenedByCaller(C)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  C.Open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& C = Clip();
  std::map<UINT, HANDLE> Old;
  {
    std::lock_guard L(C.Lock);
    if (!OpenedByCaller(C)) {
      SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
      return FALSE;
    }
    // Takes the handles out under the lock so that they are freed after it is released.
    Old.swap(C.Data);
    C.Owner = C.OpenWindow;
  }
  for (auto& [Format, Data] : Old) Release(Format, Data);
  return TRUE;
}

HANDLE SetClipboardData(UINT Format, HANDLE Data) {
  auto& C = Clip();
  HANDLE Previous = nullptr;
  {
    std::lock_guard L(C.Lock);
    if (!OpenedByCaller(C) || !Data) {
      SetLastError(C.Open ? ERROR_INVALID_PARAMETER : ERROR_CLIPBOARD_NOT_OPEN);
      return nullptr;
    }
    auto It = C.Data.find(Format);
    // Setting the same handle again must not free it, since it stays in use.
    if (It != C.Data.end() && It->second != Data) Previous = It->second;
    C.Data[Format] = Data;
  }
  if (Previous) Release(Format, Previous);
  return Data;
}

HANDLE GetClipboardData(UINT Format) {
  auto& C = Clip();
  std::lock_guard L(C.Lock);
  if (!OpenedByCaller(C)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  auto It = C.Data.find(Format);
  // The clipboard keeps ownership; the caller must not free the handle.
  return It == C.Data.end() ? nullptr : It->second;
}

BOOL IsClipboardFormatAvailable(UINT Format) {
  std::lock_guard L(Clip().Lock);
  return Clip().Data.count(Format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
  std::lock_guard L(Clip().Lock);
  return int(Clip().Data.size());
}

UINT EnumClipboardFormats(UINT Format) {
  std::lock_guard L(Clip().Lock);
  // Finds the next higher format, so 0 starts the walk: with formats 1 and 13 the answers are 1,
  // 13, then 0.
  auto It = Clip().Data.upper_bound(Format);
  return It == Clip().Data.end() ? 0 : It->first;
}

UINT RegisterClipboardFormat(const char* Name) {
  if (!Name || !*Name) return 0;
  std::lock_guard L(Clip().Lock);
  auto& Names = Clip().Names;
  auto It = Names.find(Name);
  if (It != Names.end()) return It->second;
  // Names are never removed, so the count gives a fresh id: 0xC000, 0xC001 and so on.
  UINT Id = 0xC000 + UINT(Names.size());
  Names[Name] = Id;
  return Id;
}

HWND GetClipboardOwner() {
  std::lock_guard L(Clip().Lock);
  return Clip().Owner;
}
