// Inside the window layer: window and class records, the tree, coordinates and visible
// regions. Windows and their tree belong to the thread that uses them (the user-interface
// thread); other threads only post, which needs nothing but the handle table.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Gdi.h"
#include "platform/system/Handles.h"
#include "platform/system/Region.h"
#include "platform/system/WinTouch.h"
#include "platform/system/WinUser.h"

struct TThreadQueue;

struct TWindowClass {
  std::string Name;
  WNDCLASS Class;
  std::string MenuName;
  int Windows = 0;
};

struct TWindow : THandleObject {
  HWND Hwnd() const { return reinterpret_cast<HWND>(Handle); }

  std::shared_ptr<TWindowClass> Class;
  WNDPROC Proc = nullptr;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  TWindow* Parent = nullptr;       // child windows
  HWND Owner = nullptr;            // top-level windows
  uintptr_t ForeignParent = 0;     // X11 window id of an embedding program
  bool MessageOnly = false;
  std::vector<TWindow*> Children;  // front is the top of the z-order
  RECT Rect;                       // parent client coordinates (screen for top level)
  RECT Client;                     // window coordinates
  std::string Text;
  LONG_PTR UserData = 0;
  LONG_PTR Id = 0;
  HINSTANCE Instance = nullptr;
  std::vector<uint8_t> Extra;
  std::map<std::string, HANDLE> Props;
  std::shared_ptr<TThreadQueue> Queue;
  DWORD ThreadId = 0;

  TRegion Update; // client coordinates
  bool ErasePending = false;
  bool InternalPaint = false;
  bool FramePending = false;
  std::optional<TRegion> Shape; // window coordinates

  std::atomic<bool> Destroyed{false};
  bool Destroying = false;

  // Top-level windows: the surface and the backend's native window.
  std::shared_ptr<TSurface> Surface;
  void* Native = nullptr;

  // Placement.
  UINT ShowState = SW_SHOWNORMAL; // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  RECT NormalRect;
  POINT MinPosition{-1, -1};
  POINT MaxPosition{-1, -1};

  // Touch.
  bool TouchWindow = false;
  ULONG TouchFlags = 0;
  bool TouchHitTesting = false;
  std::vector<GESTURECONFIG> Gestures;
  bool AcceptFiles = false;

  bool IsChild() const { return Parent != nullptr; }
  bool IsTopLevel() const { return Parent == nullptr && !MessageOnly; }
};

// The window of a handle, or null (also for destroyed windows).
TWindow* WindowOf(HWND Window);
std::shared_ptr<TWindow> WindowRef(HWND Window);

// Top-level windows in z-order (front is the top); topmost windows come first.
std::vector<TWindow*>& TopLevelWindows();
TWindow* RootOf(TWindow* W);
// WS_VISIBLE on the window and every parent.
bool IsShowing(const TWindow* W);
bool IsEnabled(const TWindow* W);

// Screen position of window coordinate (0, 0) and of client coordinate (0, 0).
POINT WindowScreenOrigin(const TWindow* W);
POINT ClientScreenOrigin(const TWindow* W);
// Position of window coordinate (0, 0) within the root's surface.
POINT WindowSurfaceOrigin(const TWindow* W);
POINT ClientSurfaceOrigin(const TWindow* W);
RECT ClientArea(const TWindow* W); // (0, 0, width, height) of the client area

// What shows of a window, in its root's surface coordinates: the client area (or the whole
// window), cut to every parent's client area and shape, less the siblings above it at every
// level and, for the client area of a WS_CLIPCHILDREN window, less its children.
TRegion VisibleRegion(const TWindow* W, bool WholeWindow);
// Marks a surface area of a root as needing paint, for every window whose visible part
// meets it (erase pending).
void ExposeSurfaceArea(TWindow* Root, const TRegion& Area);

// Adds or removes the window's own update area (client coordinates) without children.
void AddUpdate(TWindow* W, const TRegion& Client, bool Erase);

// Window procedures run through here (hooks included).
LRESULT CallProc(TWindow* W, UINT Message, WPARAM WParam, LPARAM LParam);

// The window at a screen point, by hit testing (windows answering HTTRANSPARENT let the
// point through); Hit receives its answer. Disabled children are passed over.
TWindow* HitTestPoint(POINT Screen, LRESULT* Hit);

// Helpers between the parts of the window layer.
void ResizeSurface(TWindow* Root);       // surface follows the window rectangle
void RecalcClient(TWindow* W);           // WM_NCCALCSIZE for the current rectangle
void HideForDestroy(TWindow* W);         // uncovers what lay below a window being destroyed
void RemoveWindowTimers(HWND Window);
void ForgetInputOf(TWindow* W);          // focus, activation, capture and tracking let go
void LostVisibility(TWindow* W);         // the same when a window is hidden
void LostEnabled(TWindow* W);            // the same when a window is disabled
void SendMoveAndSize(TWindow* W, const WINDOWPOS& Pos); // default of WM_WINDOWPOSCHANGED
