// Inside the drawing layer: bitmap, brush, pen, palette, region and device-context objects,
// window surfaces and pixel views. Used by the window layer for window contexts.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/system/Handles.h"
#include "platform/system/Region.h"
#include "platform/system/WinGdi.h"

// The pixels of a top-level window: 32-bit, top down, the size of its window rectangle.
// Dirty collects what was drawn since it was last presented (surface coordinates).
struct TSurface {
  HWND Window = nullptr;
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  TRegion Dirty;
};

// Moves the pixels of Area (surface coordinates) to Area, taking each from (x − DX, y − DY);
// the source is read before anything is written. Marks Area dirty.
void MoveSurfacePixels(TSurface& Surface, const TRegion& Area, int DX, int DY);

// A view of pixel memory, row 0 at the top whatever the order in memory.
struct TPixelView {
  uint8_t* Top = nullptr; // first byte of the top row
  ptrdiff_t Stride = 0;   // bytes from one row to the next one down (negative bottom up)
  int Width = 0;
  int Height = 0;
  int BitCount = 32;
  const RGBQUAD* Colors = nullptr;
  int ColorCount = 0;
  DWORD Masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};

  uint8_t* Row(int Y) const { return Top + Y * Stride; }
  // 0xAARRGGBB (alpha 0 for formats without it).
  uint32_t Read(int X, int Y) const;
  void Write(int X, int Y, uint32_t Pixel) const;
  RECT Bounds() const { return {0, 0, Width, Height}; }
};

TPixelView SurfaceView(TSurface& Surface);
// A view over bitmap memory described by a header (and its colour table or masks).
TPixelView InfoView(const BITMAPINFO* Info, const void* Bits);

struct TBitmapObject : THandleObject {
  int Width = 1;
  int Height = 1;
  int BitCount = 32;
  bool TopDown = true;
  ptrdiff_t Stride = 4; // bytes per row, positive
  uint8_t* Bits = nullptr;
  std::vector<uint8_t> Storage;
  std::vector<RGBQUAD> Colors;
  DWORD Masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  bool BitFields = false;
  bool Section = false;
  int SelectCount = 0;
  bool Stock = false;

  TPixelView View();
};

struct TBrushObject : THandleObject {
  COLORREF Color = 0;
  bool Null = false;
  bool Stock = false;
};

struct TPenObject : THandleObject {
  int Style = PS_SOLID;
  int Width = 1;
  COLORREF Color = 0;
  bool Stock = false;
};

struct TPaletteObject : THandleObject {
  std::vector<PALETTEENTRY> Entries;
};

struct TRegionObject : THandleObject {
  TRegion Region;
};

struct TDCState {
  POINT ViewportOrg;
  POINT WindowOrg;
  std::optional<TRegion> Clip; // device coordinates
  HGDIOBJ Brush = nullptr;
  HGDIOBJ Pen = nullptr;
  HGDIOBJ Palette = nullptr;
  std::shared_ptr<TBitmapObject> Bitmap;
  int StretchMode = BLACKONWHITE;
  int BkMode = OPAQUE;
  COLORREF BkColor = 0xFFFFFF;
  COLORREF TextColor = 0;
  POINT Position;
};

struct TDCObject : THandleObject {
  bool Memory = true;
  TDCState S;
  std::vector<TDCState> Saved;
  // Window contexts: the window, its top-level surface, where device (0, 0) lies in it and
  // what shows of the window (device coordinates).
  HWND Window = nullptr;
  std::shared_ptr<TSurface> Surface;
  POINT SurfaceOrigin;
  POINT ScreenOrigin; // device (0, 0) in screen coordinates
  TRegion Visible;

  TPixelView Target();
  // What may be drawn: visible part (window) or the bitmap (memory), ∩ the clip region.
  TRegion DrawRegion() const;
  RECT DeviceBounds() const;
  POINT ToDevice(int X, int Y) const {
    return {X - S.WindowOrg.x + S.ViewportOrg.x, Y - S.WindowOrg.y + S.ViewportOrg.y};
  }
  RECT ToDevice(const RECT& R) const {
    POINT A = ToDevice(R.left, R.top);
    return {A.x, A.y, A.x + (R.right - R.left), A.y + (R.bottom - R.top)};
  }
  // Records drawing into device rectangle R for presentation.
  void Touched(const RECT& R);
};

std::shared_ptr<TDCObject> DCObject(HDC DC);
std::shared_ptr<TBitmapObject> BitmapObject(HGDIOBJ Bitmap);
std::shared_ptr<TRegionObject> RegionObject(HRGN Region);
std::shared_ptr<TBrushObject> BrushObject(HGDIOBJ Brush);
std::shared_ptr<TPenObject> PenObject(HGDIOBJ Pen);
HRGN NewRegionHandle(const TRegion& Region);
// The 1 × 1 bitmap a new memory context holds.
HGDIOBJ DefaultBitmapHandle();
// A new window context; the window layer fills in the window fields.
HDC NewWindowDC(std::shared_ptr<TDCObject>& Out);
void FreeDC(HDC DC);
// Called with every surface that has dirty pixels when they should reach the screen.
void SetSurfacePresenter(void (*Present)(TSurface&));
void PresentSurface(TSurface& Surface);
// Every surface drawn into since the last flush.
void PresentAllSurfaces();
// The colour a brush paints (system colour index + 1 accepted), or nothing for a null brush.
std::optional<COLORREF> BrushColor(HBRUSH Brush);
uint32_t ColorToPixel(COLORREF Color);
COLORREF PixelToColor(uint32_t Pixel);
