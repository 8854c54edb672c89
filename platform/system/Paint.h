// Inside the window layer: which window needs painting next.
#pragma once

#include "platform/system/Window.h"

// The first window of the thread (in z-order, parents before children) that needs WM_PAINT,
// limited to Filter and its children when Filter is given.
TWindow* FindPaintWindow(DWORD ThreadId, HWND Filter);
// Makes released window contexts reach the backend.
void RegisterPresenter();
