// Inside the window layer: input as users make it, from the headless test interface or a
// backend, routed as the platform routes it; and the process-wide input state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/HeadlessTest.h"
#include "platform/system/MessageQueue.h"
#include "platform/system/Window.h"

// Screen coordinates. Pointer moves go to the capture window, else to the window under the
// pointer (hit tested); buttons likewise, with double clicks for CS_DBLCLKS classes.
void InputMouseMove(int X, int Y, LPARAM Extra);
void InputMouseButton(int Button, bool Down, LPARAM Extra);
void InputWheel(int Delta, bool Horizontal);
// VirtualKey may be the generic or the left/right code; Extended marks the right-hand keys.
void InputKey(int VirtualKey, bool Down, bool Extended, uint32_t Char);
void InputReset();

// One frame of touch contacts: the contact the test interface injects is the one routed.
using TTouchContact = THeadlessContact;
void InputTouch(const TTouchContact* Contacts, int Count);
void InputGesture(POINT Screen, DWORD Id, DWORD Flags, ULONGLONG Argument);
bool InputDropFiles(POINT Screen, const std::vector<std::string>& Files);

POINT CursorPosition();
// Where keys and the wheel go when taken from the queue: the focus, else the active window,
// else (for the wheel) the window under the pointer, else Fallback.
HWND FocusTarget(bool Wheel, HWND Fallback);
// Key state: bit 7 down, bit 0 toggled; updates the generic Shift, Ctrl and Alt entries.
void ApplyKey(BYTE* Keys, int VirtualKey, bool Down);
// Called as a mouse message is taken from the queue: WH_MOUSE hooks, mouse activation,
// WM_SETCURSOR. Answers false when the message is eaten.
bool PrepareMouseMessage(MSG& M, const TInputInfo& Info);
// Hover tracking (TrackMouseEvent with TME_HOVER).
uint64_t HoverDeadline();
void PostDueHover(DWORD ThreadId);
