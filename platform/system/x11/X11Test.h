// Test support of the X11 backend: reading back what the X server shows and sending input
// through the XTEST extension, so that tests need no X11 code of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/WinTypes.h"

bool X11Active();
// The client area of a window as the X server shows it, 0x00RRGGBB.
bool X11ReadWindowPixels(HWND Window, std::vector<uint32_t>& Pixels, int& Width, int& Height);
bool X11CanSendInput();
// Screen coordinates; buttons are VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1/2.
void X11SendPointerMove(int X, int Y);
void X11SendButton(int Button, bool Down);
// Positive notches turn away from the user.
void X11SendWheel(int Notches);
void X11SendKey(int VirtualKey, bool Down);
// Waits until the X server has handled everything sent so far.
void X11Sync();
// A plain, shown X11 window standing for another program's window (an embedding host); its
// id may be given as the parent of a WS_CHILD window.
uintptr_t X11CreatePlainWindow(int X, int Y, int Width, int Height);
void X11DestroyPlainWindow(uintptr_t Id);
