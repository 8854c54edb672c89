// Message boxes and dropped files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/Handles.h"
#include "platform/system/Input.h"
#include "platform/system/WinUser.h"

namespace {

struct TDrop : THandleObject {
  std::vector<std::string> Files;
  POINT Point; // client coordinates of the window it was dropped on
};

THandleTable<TDrop>& Drops() {
  static THandleTable<TDrop> T{THandleKind::Drop};
  return T;
}

// Either the flag set by DragAcceptFiles or the window style is enough.
bool Accepts(TWindow* W) { return W->AcceptFiles || (W->ExStyle & WS_EX_ACCEPTFILES); }

} // namespace

// No dialog is shown and nothing waits: the text goes to standard error and the answer is returned
// at once. The low 4 bits of Type pick the buttons, so the bits above them do not affect the
// answer.
int MessageBox(HWND, const char* Text, const char* Caption, UINT Type) {
  fprintf(stderr, "%s: %s\n", Caption ? Caption : "Message", Text ? Text : "");
  switch (Type & 0xF) {
    case MB_YESNO: return IDYES;
    default: return IDOK;
  }
}

void DragAcceptFiles(HWND Window, BOOL Accept) {
  if (TWindow* W = WindowOf(Window)) W->AcceptFiles = Accept;
}

// Lengths returned leave out the terminator, so the caller needs room for one more. An 8-byte name
// with Size 5 is cut to 4 bytes plus the terminator, and 4 is returned.
UINT DragQueryFile(HDROP Drop, UINT Index, char* Buffer, UINT Size) {
  auto D = Drops().Get(Drop);
  if (!D) return 0;
  if (Index == 0xFFFFFFFF) return UINT(D->Files.size());
  if (Index >= D->Files.size()) return 0;
  const std::string& F = D->Files[Index];
  if (!Buffer) return UINT(F.size());
  if (Size == 0) return 0;
  UINT N = std::min<UINT>(UINT(F.size()), Size - 1);
  std::memcpy(Buffer, F.data(), N);
  Buffer[N] = 0;
  return N;
}

BOOL DragQueryPoint(HDROP Drop, POINT* Point) {
  auto D = Drops().Get(Drop);
  if (!D || !Point) return FALSE;
  *Point = D->Point;
  return TRUE;
}

// Until this call the handle table keeps the dropped names alive.
void DragFinish(HDROP Drop) { Drops().Remove(Drop); }

// Drops files at a screen point on the nearest window there that accepts them.
bool InputDropFiles(POINT Screen, const std::vector<std::string>& Files) {
  LRESULT Hit;
  TWindow* W = HitTestPoint(Screen, &Hit);
  while (W && !Accepts(W)) W = W->Parent;
  if (!W) return false;
  auto D = std::make_shared<TDrop>();
  D->Files = Files;
  POINT O = ClientScreenOrigin(W);
  // Screen point (110, 60) with a client origin of (100, 50) becomes (10, 10).
  D->Point = {Screen.x - O.x, Screen.y - O.y};
  HDROP H = reinterpret_cast<HDROP>(Drops().Add(D));
  PostInput(W->Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(H), 0, TInputInfo{});
  return true;
}
