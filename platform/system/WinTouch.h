// Touch inputs, gestures and touch hit testing.
#pragma once

#include "platform/system/WinTypes.h"

using UINT16 = uint16_t;
using UINT32 = uint32_t;

// One contact of a WM_TOUCH message; positions and contact sizes in hundredths of physical
// screen pixels.
struct TOUCHINPUT {
  LONG x = 0;
  LONG y = 0;
  HANDLE hSource = nullptr;
  DWORD dwID = 0;
  DWORD dwFlags = 0;
  DWORD dwMask = 0;
  DWORD dwTime = 0; // ms
  ULONG_PTR dwExtraInfo = 0;
  DWORD cxContact = 0;
  DWORD cyContact = 0;
};
constexpr DWORD TOUCHEVENTF_MOVE = 0x0001;
constexpr DWORD TOUCHEVENTF_DOWN = 0x0002;
constexpr DWORD TOUCHEVENTF_UP = 0x0004;
constexpr DWORD TOUCHEVENTF_INRANGE = 0x0008;
constexpr DWORD TOUCHEVENTF_PRIMARY = 0x0010;
constexpr DWORD TOUCHEVENTF_NOCOALESCE = 0x0020;
constexpr DWORD TOUCHEVENTF_PEN = 0x0040;
constexpr DWORD TOUCHEVENTF_PALM = 0x0080;
constexpr DWORD TOUCHINPUTMASKF_TIMEFROMSYSTEM = 0x0001;
constexpr DWORD TOUCHINPUTMASKF_EXTRAINFO = 0x0002;
constexpr DWORD TOUCHINPUTMASKF_CONTACTAREA = 0x0004;

// WM_TOUCH: low word of WParam the number of inputs, LParam the HTOUCHINPUT.
constexpr ULONG TWF_FINETOUCH = 0x00000001;
constexpr ULONG TWF_WANTPALM = 0x00000002;
BOOL RegisterTouchWindow(HWND Window, ULONG Flags);
BOOL UnregisterTouchWindow(HWND Window);
BOOL IsTouchWindow(HWND Window, ULONG* Flags);
// Size is sizeof(TOUCHINPUT); fails for a closed or unknown handle.
BOOL GetTouchInputInfo(HTOUCHINPUT Input, UINT Count, TOUCHINPUT* Inputs, int Size);
BOOL CloseTouchInputHandle(HTOUCHINPUT Input);

// Gestures (WM_GESTURE: LParam the HGESTUREINFO). Windows that are not registered for touch
// receive gestures made from the touch points instead of WM_TOUCH.
struct GESTUREINFO {
  UINT cbSize = sizeof(GESTUREINFO);
  DWORD dwFlags = 0;
  DWORD dwID = 0;
  HWND hwndTarget = nullptr;
  POINTS ptsLocation; // screen coordinates
  DWORD dwInstanceID = 0;
  DWORD dwSequenceID = 0;
  ULONGLONG ullArguments = 0;
  UINT cbExtraArgs = 0;
};
constexpr DWORD GID_BEGIN = 1;
constexpr DWORD GID_END = 2;
constexpr DWORD GID_ZOOM = 3;         // argument: distance between the fingers
constexpr DWORD GID_PAN = 4;          // argument: distance between the fingers
constexpr DWORD GID_ROTATE = 5;       // argument: GID_ROTATE_ANGLE_TO_ARGUMENT(radians)
constexpr DWORD GID_TWOFINGERTAP = 6; // argument: distance between the fingers
constexpr DWORD GID_PRESSANDTAP = 7;
constexpr DWORD GF_BEGIN = 0x00000001;
constexpr DWORD GF_INERTIA = 0x00000002;
constexpr DWORD GF_END = 0x00000004;
constexpr ULONGLONG GID_ROTATE_ANGLE_TO_ARGUMENT(double Radians) {
  return ULONGLONG((Radians + 2 * 3.14159265358979323846) / (4 * 3.14159265358979323846) * 65535.0);
}
constexpr double GID_ROTATE_ANGLE_FROM_ARGUMENT(ULONGLONG Argument) {
  return (double(Argument) / 65535.0) * 4 * 3.14159265358979323846 - 2 * 3.14159265358979323846;
}
BOOL GetGestureInfo(HGESTUREINFO Info, GESTUREINFO* Out);
BOOL CloseGestureInfoHandle(HGESTUREINFO Info);

struct GESTURECONFIG {
  DWORD dwID = 0; // GID_*, or 0 for all gestures
  DWORD dwWant = 0;
  DWORD dwBlock = 0;
};
constexpr DWORD GC_ALLGESTURES = 0x00000001;
constexpr DWORD GC_ZOOM = 0x00000001;
constexpr DWORD GC_PAN = 0x00000001;
constexpr DWORD GC_PAN_WITH_SINGLE_FINGER_VERTICALLY = 0x00000002;
constexpr DWORD GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY = 0x00000004;
constexpr DWORD GC_PAN_WITH_GUTTER = 0x00000008;
constexpr DWORD GC_PAN_WITH_INERTIA = 0x00000010;
constexpr DWORD GC_ROTATE = 0x00000001;
constexpr DWORD GC_TWOFINGERTAP = 0x00000001;
constexpr DWORD GC_PRESSANDTAP = 0x00000001;
constexpr UINT GESTURECONFIGMAXCOUNT = 256;
constexpr DWORD GCF_INCLUDE_ANCESTORS = 0x00000001;
BOOL SetGestureConfig(HWND Window, DWORD Reserved, UINT Count, const GESTURECONFIG* Configs,
                      UINT Size);
// Count in: capacity; out: entries written.
BOOL GetGestureConfig(HWND Window, DWORD Reserved, DWORD Flags, UINT* Count,
                      GESTURECONFIG* Configs, UINT Size);

// Touch hit testing: WM_TOUCHHITTESTING carries a TOUCH_HIT_TESTING_INPUT* in LParam; the
// window answers a packed proximity evaluation (or TOUCH_HIT_TESTING_DEFAULT).
struct TOUCH_HIT_TESTING_PROXIMITY_EVALUATION {
  UINT16 score = 0; // 0 best .. 4095 worst
  POINT adjustedPoint;
};
struct TOUCH_HIT_TESTING_INPUT {
  UINT32 pointerId = 0;
  POINT point;             // screen coordinates
  RECT boundingBox;        // contact area, screen coordinates
  RECT nonOccludedBoundingBox;
  UINT32 orientation = 0;
};
constexpr LRESULT TOUCH_HIT_TESTING_DEFAULT = 0;
constexpr LRESULT TOUCH_HIT_TESTING_CLIENT = 1;
constexpr LRESULT TOUCH_HIT_TESTING_NONE = 2;
constexpr UINT16 TOUCH_HIT_TESTING_PROXIMITY_CLOSEST = 0;
constexpr UINT16 TOUCH_HIT_TESTING_PROXIMITY_FARTHEST = 4095;
constexpr ULONG TOUCH_HIT_TESTING_CLIENT_MODE = 1; // RegisterTouchHitTestingWindow value
BOOL RegisterTouchHitTestingWindow(HWND Window, ULONG Value);
// Score 0 when the contact point is inside the rectangle, else growing with the distance
// from it relative to the contact size; the adjusted point is the nearest point of the
// rectangle. Fails when the contact misses the rectangle altogether.
BOOL EvaluateProximityToRect(const RECT* ControlBoundingBox, const TOUCH_HIT_TESTING_INPUT* Input,
                             TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* Evaluation);
// Score in bits 0..11, adjusted point x in bits 12..37 and y in 38..63 (signed, 26 bits).
LRESULT PackTouchHitTestingProximityEvaluation(const TOUCH_HIT_TESTING_INPUT* Input,
                                               const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION* Evaluation);
