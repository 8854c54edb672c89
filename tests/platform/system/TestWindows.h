// Test windows whose procedure records every message and may answer some itself.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/system/HeadlessTest.h"
#include "platform/system/WinSystem.h"

struct TRecorded {
  HWND Window;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
};

struct TRecorder {
  std::vector<TRecorded> Log;
  // Answers a message instead of the default procedure when it returns a value.
  std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> Handler;

  int Count(UINT Message) const;
  std::vector<UINT> Messages() const;
  // The recorded messages of one kind, in order.
  std::vector<TRecorded> Of(UINT Message) const;
  void Clear() { Log.clear(); }
};

// Registers (once) a class "TrivaneTest" (CS_DBLCLKS, no background brush) and
// "TrivaneTestBrush" (white background), and creates a window recording into Recorder.
HWND MakeWindow(TRecorder* Recorder, DWORD Style, RECT Rect, HWND Parent = nullptr, DWORD ExStyle = 0,
                const char* Class = "TrivaneTest");

// Detaches the recorders of a window and its children (whose owners may be gone already).
void DetachRecorders(HWND Window);

// Fills a rectangle of a window's client area through a window context.
void PaintRect(HWND Window, RECT Rect, COLORREF Color);
