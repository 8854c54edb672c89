// A backend: what only the display can do. The core calls it after changes of top-level
// windows (those with a surface) and for the pointer; the backend feeds its events into the
// core through Input.h, exactly as the headless test interface does.
#pragma once

#include "platform/system/Region.h"
#include "platform/system/WinUser.h"

struct TWindow;

class TBackend {
public:
  virtual ~TBackend() = default;
  virtual const char* Name() const = 0;

  // Native windows of top-level windows (and of windows embedded in foreign ones).
  virtual void Created(TWindow&) {}
  virtual void Destroyed(TWindow&) {}
  virtual void Moved(TWindow&) {}
  virtual void Shown(TWindow&, bool) {}
  virtual void Raised(TWindow&) {}
  virtual void Iconified(TWindow&, bool) {}
  virtual void Shaped(TWindow&) {}
  virtual void Activated(TWindow&) {}
  virtual void Titled(TWindow&) {}
  // Pixels of the window's surface changed in Area (surface coordinates).
  virtual void Present(TWindow&, const TRegion&) {}

  // Pointer: shape, visibility, moving it, reading it, grabbing it for a capture.
  virtual void SetCursorShape(HCURSOR) {}
  virtual void SetCursorVisible(bool) {}
  // Answers false when the core should move its own pointer (and make the move input).
  virtual bool WarpPointer(int, int) { return false; }
  virtual bool QueryPointer(POINT&) { return false; }
  virtual void Grab(TWindow*) {}

  // Events: a descriptor to wait on with the thread's queue, and turning what arrived
  // into input. Both may be called from any thread that waits for messages.
  virtual int EventFd() { return -1; }
  virtual void Pump() {}

  // Foreign windows (X11 ids of other programs) as parents.
  virtual bool IsForeignWindow(uintptr_t) { return false; }
  virtual bool ForeignOrigin(uintptr_t, POINT&) { return false; }
};

// The backend in use, chosen on first use (TRIVANE_BACKEND, else x11 when DISPLAY answers).
TBackend& Backend();
bool HeadlessBackendActive();
