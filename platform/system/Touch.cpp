// Touch: WM_TOUCH inputs for touch windows, gestures made from contacts for the others,
// mouse messages made from the primary contact, and touch hit testing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/system/Clock.h"
#include "platform/system/Input.h"
#include "platform/system/WinKernel.h"

namespace {

// Turns batches of contacts into window input. InputTouch keeps one track per contact id in a
// single static state, ties it to the window hit at the press, and feeds later reports through
// that track. Touch windows get their contacts as posted sets, other windows get two-finger
// gestures, and the primary contact also drives the mouse. Payloads wait in handle tables: the
// message carries the handle, the receiver reads through it, and closing it removes the entry.
// Registration and gesture settings live on the window and are looked up as input arrives.
struct TTouchSet : THandleObject {
  std::vector<TOUCHINPUT> Inputs;
};

struct TGestureSet : THandleObject {
  GESTUREINFO Info;
};

THandleTable<TTouchSet>& TouchSets() {
  static THandleTable<TTouchSet> T{THandleKind::TouchInput};
  return T;
}

THandleTable<TGestureSet>& GestureSets() {
  static THandleTable<TGestureSet> T{THandleKind::GestureInfo};
  return T;
}

struct TTrack {
  HWND Target = nullptr;
  double DX = 0, DY = 0; // adjustment chosen by touch hit testing
  // Latest position, with DX and DY already added.
  double X = 0, Y = 0;
  bool Primary = false;
  // Press and hold: the left press is held back until the finger moves or lifts early;
  // held long enough in place, lifting makes a right click instead.
  bool Pen = false;
  bool HoldAllowed = false;
  // Tells the lift whether to release a press already sent or to make a whole click.
  bool MouseDown = false;
  uint64_t DownTime = 0;
  double DownX = 0, DownY = 0;
};

constexpr uint64_t HoldTime = 800; // ms
constexpr double HoldSlop = 5;     // pixels
constexpr LRESULT TabletDisablePressAndHold = 0x00000001;

// Two-finger gestures of one window.
struct TGesture {
  // Null while no gesture is being followed.
  HWND Target = nullptr;
  uint64_t Start = 0;
  // Baselines from the first batch with two fingers; thresholds and rotation are measured from
  // here, not from the previous update.
  double StartDistance = 0, StartAngle = 0, StartX = 0, StartY = 0;
  bool Began = false;
};

struct TTouchState {
  // Ordered by id, so the two fingers reach TwoFingers in the same order each time and the angle
  // between them does not flip.
  std::map<DWORD, TTrack> Tracks;
  TGesture Gesture;
  DWORD Instance = 0;
};

TTouchState& Touch() {
  static TTouchState S;
  return S;
}

// Bit 7 of the signature tells touch from pen.
LPARAM SignatureOf(const TTrack& T) { return T.Pen ? MI_WP_SIGNATURE : MI_WP_SIGNATURE | 0x80; }

// Rotation must be asked for; other gestures are on unless blocked. Entries apply in order, id 0
// matches every gesture, and want beats block within one entry. Blocking id 0 and then wanting
// GID_PAN leaves only pan.
bool Allowed(TWindow* W, DWORD Id) {
  bool Want = Id != GID_ROTATE;
  for (auto& C : W->Gestures)
    if (C.dwID == Id || C.dwID == 0) {
      if (C.dwBlock) Want = false;
      if (C.dwWant) Want = true;
    }
  return Want;
}

void SendGesture(HWND Target, DWORD Id, DWORD Flags, double X, double Y, ULONGLONG Argument) {
  TWindow* W = WindowOf(Target);
  // Begin and end skip the window's configuration.
  if (!W || (Id != GID_BEGIN && Id != GID_END && !Allowed(W, Id))) return;
  auto G = std::make_shared<TGestureSet>();
  G->Info.dwFlags = Flags;
  G->Info.dwID = Id;
  G->Info.hwndTarget = Target;
  G->Info.ptsLocation = POINTS{SHORT(std::lround(X)), SHORT(std::lround(Y))};
  G->Info.dwInstanceID = Touch().Instance;
  G->Info.ullArguments = Argument;
  HGESTUREINFO H = reinterpret_cast<HGESTUREINFO>(GestureSets().Add(G));
  PostInput(Target, WM_GESTURE, WPARAM(Id), reinterpret_cast<LPARAM>(H), TInputInfo{});
}

// Adjusts a new contact by the touch hit testing answer of a registered window.
void HitTestContact(TWindow* W, const TTouchContact& C, TTrack& T) {
  // A negative width means the contact came without an area, so there is nothing to test.
  if (!W->TouchHitTesting || C.Width < 0) return;
  TOUCH_HIT_TESTING_INPUT In;
  In.pointerId = C.Id;
  In.point = {LONG(std::lround(C.X)), LONG(std::lround(C.Y))};
  // A contact at (100, 200) with width 20 and negative height gets halves of 10 and the box
  // 90..111 by 190..211. The extra 1 keeps the box from being empty when the size is 0.
  LONG HW = LONG(std::lround(C.Width / 2)), HH = LONG(std::lround((C.Height < 0 ? C.Width : C.Height) / 2));
  In.boundingBox = {In.point.x - HW, In.point.y - HH, In.point.x + HW + 1, In.point.y + HH + 1};
  In.nonOccludedBoundingBox = In.boundingBox;
  // Sent rather than posted: the answer is needed before the track gets its position, and In lives
  // only for this call.
  LRESULT R = SendMessage(W->Hwnd(), WM_TOUCHHITTESTING, 0, reinterpret_cast<LPARAM>(&In));
  if (R == TOUCH_HIT_TESTING_DEFAULT || R == TOUCH_HIT_TESTING_CLIENT || R == TOUCH_HIT_TESTING_NONE) return;
  // Moves a 26-bit field to the top of the word, then shifts back with its sign. An x of -3,
  // packed as 0x3FFFFFD from bit 12, comes back as -3.
  auto Field = [](uint64_t V, int Shift) { return int32_t(int64_t(V << (38 - Shift)) >> 38); };
  // Kept as an offset so that the whole drag stays shifted by the same amount: a touch at 100
  // answered with 112 gives 12.
  T.DX = Field(uint64_t(R), 12) - In.point.x;
  T.DY = Field(uint64_t(R), 38) - In.point.y;
}

// The first call for a window only records the baselines; messages start once the fingers pass a
// threshold, and Ended closes the sequence.
void TwoFingers(TTouchState& S, TTrack& A, TTrack& B, bool Ended) {
  TGesture& G = S.Gesture;
  double D = std::hypot(B.X - A.X, B.Y - A.Y), Angle = std::atan2(B.Y - A.Y, B.X - A.X);
  double CX = (A.X + B.X) / 2, CY = (A.Y + B.Y) / 2;
  if (G.Target != A.Target) {
    if (Ended) return;
    G = TGesture{A.Target, SystemClock::NowMillis(), D, Angle, CX, CY, false};
    ++S.Instance;
    // Sent after the baselines are stored and before any gesture, so a window calling
    // SetGestureConfig here affects the first one.
    SendMessage(A.Target, WM_GESTURENOTIFY, 0, 0);
    return;
  }
  bool Moved = std::abs(D - G.StartDistance) > 5 || std::hypot(CX - G.StartX, CY - G.StartY) > 5 || std::abs(Angle - G.StartAngle) > 0.1;
  if (Ended) {
    // A sequence that never began is a tap if it lasted under 300 ms; otherwise it ends without a
    // message.
    if (G.Began) SendGesture(G.Target, GID_END, GF_END, CX, CY, 0);
    else if (SystemClock::NowMillis() - G.Start < 300) SendGesture(G.Target, GID_TWOFINGERTAP, 0, CX, CY, ULONGLONG(std::lround(D)));
    // With Target cleared, the second finger lifting in the same batch stops at the Ended check
    // above.
    G = TGesture();
    return;
  }
  if (!Moved && !G.Began) return;
  DWORD Flags = G.Began ? 0 : GF_BEGIN;
  if (!G.Began) SendGesture(G.Target, GID_BEGIN, GF_BEGIN, CX, CY, 0);
  G.Began = true;
  SendGesture(G.Target, GID_ZOOM, Flags, CX, CY, ULONGLONG(std::lround(D)));
  SendGesture(G.Target, GID_PAN, Flags, CX, CY, ULONGLONG(std::lround(D)));
  SendGesture(G.Target, GID_ROTATE, Flags, CX, CY, GID_ROTATE_ANGLE_TO_ARGUMENT(Angle - G.StartAngle));
}

// Acts only on exactly two contacts. A third finger suspends the updates but leaves the gesture's
// state in place.
void Gestures(TTouchState& S, HWND Target, bool Ended) {
  std::vector<TTrack*> On;
  for (auto& [Id, T] : S.Tracks)
    if (T.Target == Target) On.push_back(&T);
  if (On.size() == 2) TwoFingers(S, *On[0], *On[1], Ended);
}

bool QueryPressAndHold(HWND Target, const TTrack& T) {
  LRESULT R = SendMessage(Target, WM_TABLET_QUERYSYSTEMGESTURESTATUS, 0, PointToLParam(int(std::lround(T.X)), int(std::lround(T.Y))));
  return !(R & TabletDisablePressAndHold);
}

// With hold allowed, a press at (100, 100) only moves the pointer; moving to (104, 100) still
// holds back, and (106, 100) sends the left press. Lifting without such a drag gives a left click
// after 300 ms and a right click after 900 ms.
void Promote(TTrack& T, DWORD Flags) {
  LPARAM Signature = SignatureOf(T);
  int X = int(std::lround(T.X)), Y = int(std::lround(T.Y));
  // The pointer moves first so that button input follows at the contact's position.
  InputMouseMove(X, Y, Signature);
  bool Moved = std::hypot(T.X - T.DownX, T.Y - T.DownY) > HoldSlop;
  if ((Flags & TOUCHEVENTF_DOWN) && !T.HoldAllowed) T.MouseDown = true, InputMouseButton(VK_LBUTTON, true, Signature);
  if ((Flags & TOUCHEVENTF_MOVE) && !T.MouseDown && Moved) T.MouseDown = true, InputMouseButton(VK_LBUTTON, true, Signature);
  if (!(Flags & TOUCHEVENTF_UP)) return;
  if (T.MouseDown) {
    InputMouseButton(VK_LBUTTON, false, Signature);
    return;
  }
  int Button = SystemClock::NowMillis() - T.DownTime >= HoldTime ? VK_RBUTTON : VK_LBUTTON;
  InputMouseButton(Button, true, Signature);
  InputMouseButton(Button, false, Signature);
}

} // namespace

void InputTouch(const TTouchContact* Contacts, int Count) {
  TTouchState& S = Touch();
  std::vector<std::pair<HWND, std::vector<TOUCHINPUT>>> Groups;
  std::vector<std::pair<DWORD, DWORD>> Promoted; // contact id, flags
  // Windows whose gestures are updated after the loop, when all contacts of the batch have their
  // new positions; each is listed once.
  std::vector<HWND> Moving;
  for (int I = 0; I < Count; ++I) {
    const TTouchContact& C = Contacts[I];
    auto It = S.Tracks.find(C.Id);
    // An unknown id counts as a press, even without the down flag.
    bool New = (C.Flags & TOUCHEVENTF_DOWN) || It == S.Tracks.end();
    if (New) {
      LRESULT Hit;
      TWindow* W = HitTestPoint(POINT{LONG(std::lround(C.X)), LONG(std::lround(C.Y))}, &Hit);
      TTrack T;
      T.Target = W ? W->Hwnd() : nullptr;
      T.Primary = (C.Flags & TOUCHEVENTF_PRIMARY) || S.Tracks.empty();
      T.Pen = C.Flags & TOUCHEVENTF_PEN;
      if (W) HitTestContact(W, C, T);
      It = S.Tracks.insert_or_assign(C.Id, T).first;
    }
    TTrack& T = It->second;
    T.X = C.X + T.DX;
    T.Y = C.Y + T.DY;
    if (New) {
      // Taken after the adjustment, so the hit testing offset does not count as movement.
      T.DownX = T.X, T.DownY = T.Y, T.DownTime = SystemClock::NowMillis();
      T.HoldAllowed = T.Primary && T.Target && QueryPressAndHold(T.Target, T);
    }
    TWindow* W = WindowOf(T.Target);
    if (W && W->TouchWindow) {
      TOUCHINPUT In;
      // Touch coordinates are hundredths of a pixel: 12.34 becomes 1234.
      In.x = LONG(std::lround(T.X * 100));
      In.y = LONG(std::lround(T.Y * 100));
      In.dwID = C.Id;
      In.dwFlags = C.Flags | (T.Primary ? TOUCHEVENTF_PRIMARY : 0);
      In.dwTime = GetTickCount();
      if (C.Width >= 0) {
        In.dwMask = TOUCHINPUTMASKF_CONTACTAREA;
        In.cxContact = DWORD(std::lround(C.Width * 100));
        In.cyContact = DWORD(std::lround((C.Height < 0 ? C.Width : C.Height) * 100));
      }
      auto G = std::find_if(Groups.begin(), Groups.end(), [&](auto& E) { return E.first == T.Target; });
      if (G == Groups.end()) Groups.push_back({T.Target, {In}});
      else G->second.push_back(In);
    } else if (W && (C.Flags & TOUCHEVENTF_UP)) {
      // The lifted contact is still in Tracks here, so the pair can be found and ended.
      Gestures(S, T.Target, true);
    } else if (W && std::find(Moving.begin(), Moving.end(), T.Target) == Moving.end()) {
      Moving.push_back(T.Target);
    }
    if (T.Primary) Promoted.push_back({C.Id, C.Flags});
  }
  for (HWND Target : Moving) Gestures(S, Target, false);
  for (auto& [Target, Inputs] : Groups) {
    auto Set = std::make_shared<TTouchSet>();
    Set->Inputs = Inputs;
    HTOUCHINPUT H = reinterpret_cast<HTOUCHINPUT>(TouchSets().Add(Set));
    PostInput(Target, WM_TOUCH, MAKEWPARAM(WORD(Inputs.size()), 0), reinterpret_cast<LPARAM>(H), TInputInfo{});
  }
  for (auto& [Id, Flags] : Promoted) Promote(S.Tracks[Id], Flags);
  // Erased last, since gestures and Promote still need the tracks of lifted contacts.
  for (int I = 0; I < Count; ++I)
    if (Contacts[I].Flags & TOUCHEVENTF_UP) S.Tracks.erase(Contacts[I].Id);
}

void InputGesture(POINT Screen, DWORD Id, DWORD Flags, ULONGLONG Argument) {
  LRESULT Hit;
  TWindow* W = HitTestPoint(Screen, &Hit);
  if (W) SendGesture(W->Hwnd(), Id, Flags, Screen.x, Screen.y, Argument);
}

BOOL RegisterTouchWindow(HWND Window, ULONG Flags) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  W->TouchWindow = true;
  W->TouchFlags = Flags;
  return TRUE;
}

// TouchFlags keeps its old value, but IsTouchWindow no longer reports it.
BOOL UnregisterTouchWindow(HWND Window) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  W->TouchWindow = false;
  return TRUE;
}

BOOL IsTouchWindow(HWND Window, ULONG* Flags) {
  TWindow* W = WindowOf(Window);
  if (!W || !W->TouchWindow) return FALSE;
  if (Flags) *Flags = W->TouchFlags;
  return TRUE;
}

// Copies at most Count entries and leaves the handle open; every failure sets the same error.
BOOL GetTouchInputInfo(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size) {
  auto S = TouchSets().Get(Input);
  if (!S || !Inputs || Size != int(sizeof(TOUCHINPUT))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  UINT N = std::min<UINT>(Count, UINT(S->Inputs.size()));
  std::copy_n(S->Inputs.begin(), N, Inputs);
  return TRUE;
}

BOOL CloseTouchInputHandle(HTOUCHINPUT Input) { return TouchSets().Remove(Input) ? TRUE : FALSE; }

BOOL GetGestureInfo(HGESTUREINFO Info, GESTUREINFO* Out) {
  auto G = GestureSets().Get(Info);
  if (!G || !Out) return FALSE;
  *Out = G->Info;
  return TRUE;
}

BOOL CloseGestureInfoHandle(HGESTUREINFO Info) { return GestureSets().Remove(Info) ? TRUE : FALSE; }

BOOL SetGestureConfig(HWND Window, DWORD, UINT Count, const GESTURECONFIG* Configs, UINT Size) {
  TWindow* W = WindowOf(Window);
  if (!W || (Count && !Configs) || Size != sizeof(GESTURECONFIG)) return FALSE;
  // Replaces the whole list; a Count of 0 returns the window to the defaults in Allowed.
  W->Gestures.assign(Configs, Configs + Count);
  return TRUE;
}

BOOL GetGestureConfig(HWND Window, DWORD, DWORD, UINT* Count, GESTURECONFIG* Configs, UINT Size) {
  TWindow* W = WindowOf(Window);
  if (!W || !Count || Size != sizeof(GESTURECONFIG)) return FALSE;
  // Count is the capacity on entry and the number copied on return; with null Configs it returns
  // the number stored.
  UINT N = std::min<UINT>(*Count, UINT(W->Gestures.size()));
  if (Configs) std::copy_n(W->Gestures.begin(), N, Configs);
  *Count = Configs ? N : UINT(W->Gestures.size());
  return TRUE;
}

BOOL RegisterTouchHitTestingWindow(HWND Window, ULONG Value) {
  TWindow* W = WindowOf(Window);
  if (!W) return FALSE;
  W->TouchHitTesting = Value == TOUCH_HIT_TESTING_CLIENT_MODE;
  return TRUE;
}

// Scores how far the contact point is from Box: 0 inside, up to 4095 far away. With a 30 by 40
// contact box, Reach is 25, so a point 10 pixels off scores 1638.
BOOL EvaluateProximityToRect(const RECT* Box, const TOUCH_HIT_TESTING_INPUT* In, TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* E) {
  if (!Box || !In || !E || RectEmpty(RectIntersect(*Box, In->boundingBox))) return FALSE;
  POINT P = In->point;
  // Right and bottom are exclusive, hence the -1. The overlap check above rules out an empty Box,
  // which clamp could not take.
  POINT Near{std::clamp<LONG>(P.x, Box->left, Box->right - 1), std::clamp<LONG>(P.y, Box->top, Box->bottom - 1)};
  double D = std::hypot(double(P.x - Near.x), double(P.y - Near.y));
  const RECT& C = In->boundingBox;
  double Reach = std::max(1.0, std::hypot(C.right - C.left, C.bottom - C.top) / 2);
  E->score = UINT16(std::min(4095.0, std::round(D / Reach * 4095)));
  E->adjustedPoint = Near;
  return TRUE;
}

LRESULT PackTouchHitTestingProximityEvaluation(const TOUCH_HIT_TESTING_INPUT*, const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* E) {
  if (!E) return TOUCH_HIT_TESTING_DEFAULT;
  // Score in bits 0 to 11, x in 12 to 37, y in 38 to 63; masking keeps negative coordinates in
  // two's complement for HitTestContact to unpack.
  uint64_t V = uint64_t(E->score & 0xFFF) | ((uint64_t(uint32_t(E->adjustedPoint.x)) & 0x3FFFFFF) << 12) |
               ((uint64_t(uint32_t(E->adjustedPoint.y)) & 0x3FFFFFF) << 38);
  return LRESULT(V);
}
