// Device contexts, regions, bitmaps and blits. Pixels are 32-bit words 0xAARRGGBB (memory
// order blue, green, red, alpha); window surfaces are 32 bits as well.
#pragma once

#include "platform/system/WinTypes.h"

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

// 40 bytes as stored in bitmap files; a negative height means rows run top down.
#pragma pack(push, 2)
struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
struct BITMAPCOREHEADER {
  DWORD bcSize = sizeof(BITMAPCOREHEADER);
  WORD bcWidth = 0;
  WORD bcHeight = 0;
  WORD bcPlanes = 1;
  WORD bcBitCount = 0;
};
struct BITMAPFILEHEADER {
  WORD bfType = 0x4D42;
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// The header followed by the colour table (or the three channel masks for BI_BITFIELDS).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

// GetObject of a bitmap.
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};
// GetObject of a bitmap section.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3] = {};
  HANDLE dshSection = nullptr;
  DWORD dsOffset = 0;
};

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};

// AlphaBlend: constant alpha SourceConstantAlpha; with AlphaFormat AC_SRC_ALPHA the source
// is premultiplied and its alpha is used per pixel.
struct BLENDFUNCTION {
  BYTE BlendOp = 0;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;
};
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// GetRegionData: the header followed by nCount rectangles, in bands from top to bottom.
struct RGNDATAHEADER {
  DWORD dwSize = sizeof(RGNDATAHEADER);
  DWORD iType = 1;
  DWORD nCount = 0;
  DWORD nRgnSize = 0;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};

// ---------------------------------------------------------------------------------------
// Device contexts

// A context on the window's client area, clipped to what shows of the window (null: a context
// that draws nowhere, there being no screen surface). Release with ReleaseDC, which shows
// what was drawn.
HDC GetDC(HWND Window);
// The whole window rectangle, non-client area included.
HDC GetWindowDC(HWND Window);
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
// Clip adjusted by the region (client coordinates) with DCX_EXCLUDERGN or DCX_INTERSECTRGN.
HDC GetDCEx(HWND Window, HRGN Clip, DWORD Flags);
int ReleaseDC(HWND Window, HDC DC);
HWND WindowFromDC(HDC DC);
// A memory context holding a 1 × 1 bitmap until another is selected.
HDC CreateCompatibleDC(HDC DC);
BOOL DeleteDC(HDC DC);
// Answers the previous object of that kind (a region: its complexity, cast to HGDIOBJ).
HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object);
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_PAL = 5;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_MEMDC = 10;
HGDIOBJ GetCurrentObject(HDC DC, UINT Kind);
DWORD GetObjectType(HGDIOBJ Object);
// A selected bitmap cannot be deleted (FALSE); stock objects ignore deletion.
BOOL DeleteObject(HGDIOBJ Object);
// Fills a BITMAP or DIBSECTION for bitmaps; for brushes two DWORDs, style (0) and colour.
int GetObject(HGDIOBJ Object, int Size, void* Buffer);
// Bitmap pixels become visible to direct memory access once pending drawing is done.
BOOL GdiFlush();

// Logical to device: device = logical − window origin + viewport origin.
BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Old);
BOOL GetViewportOrgEx(HDC DC, POINT* Origin);
BOOL OffsetViewportOrgEx(HDC DC, int DX, int DY, POINT* Old);
BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Old);
BOOL GetWindowOrgEx(HDC DC, POINT* Origin);
BOOL OffsetWindowOrgEx(HDC DC, int DX, int DY, POINT* Old);
BOOL LPtoDP(HDC DC, POINT* Points, int Count);
BOOL DPtoLP(HDC DC, POINT* Points, int Count);
// Saves origins, clip, selected objects and modes; answers the level (1, 2, ...).
int SaveDC(HDC DC);
// A negative level counts back from the last save.
BOOL RestoreDC(HDC DC, int Level);

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
int SetStretchBltMode(HDC DC, int Mode);
int GetStretchBltMode(HDC DC);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC DC, int Mode);
COLORREF SetBkColor(HDC DC, COLORREF Color);
COLORREF SetTextColor(HDC DC, COLORREF Color);

constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int VREFRESH = 116;
constexpr int DESKTOPVERTRES = 117;
constexpr int DESKTOPHORZRES = 118;
constexpr int SHADEBLENDCAPS = 120;
int GetDeviceCaps(HDC DC, int Index);

// ---------------------------------------------------------------------------------------
// Clipping (logical coordinates of the context; stored in device coordinates)

constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region in device coordinates; null removes the clip region. The region is copied.
int SelectClipRgn(HDC DC, HRGN Region);
int ExtSelectClipRgn(HDC DC, HRGN Region, int Mode);
// Answers 1 and copies the clip region (device coordinates), 0 when there is none.
int GetClipRgn(HDC DC, HRGN Region);
// The bounds of what can be drawn (clip region ∩ visible region), logical coordinates.
int GetClipBox(HDC DC, RECT* Rect);
int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
int OffsetClipRgn(HDC DC, int DX, int DY);
BOOL PtVisible(HDC DC, int X, int Y);
BOOL RectVisible(HDC DC, const RECT* Rect);
constexpr int SYSRGN = 4;
// SYSRGN: the visible region of a window context in screen coordinates.
int GetRandomRgn(HDC DC, HRGN Region, int Which);

// ---------------------------------------------------------------------------------------
// Regions

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const RECT* Rect);
BOOL SetRectRgn(HRGN Region, int Left, int Top, int Right, int Bottom);
// Dest may be one of the sources; answers the complexity of the result.
int CombineRgn(HRGN Dest, HRGN Source1, HRGN Source2, int Mode);
int OffsetRgn(HRGN Region, int DX, int DY);
int GetRgnBox(HRGN Region, RECT* Rect);
BOOL EqualRgn(HRGN A, HRGN B);
BOOL PtInRegion(HRGN Region, int X, int Y);
BOOL RectInRegion(HRGN Region, const RECT* Rect);
// Size needed when Data is null or Size too small; else fills Data and answers the size.
DWORD GetRegionData(HRGN Region, DWORD Size, RGNDATA* Data);
HRGN ExtCreateRegion(const void* Transform, DWORD Size, const RGNDATA* Data);
BOOL FillRgn(HDC DC, HRGN Region, HBRUSH Brush);

// ---------------------------------------------------------------------------------------
// Bitmaps

constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;
// A bitmap over pixel memory the caller may touch (*Bits); rows are padded to 4 bytes and
// run top down when the height is negative. 1, 4, 8, 16, 24 and 32 bits.
HBITMAP CreateDIBSection(HDC DC, const BITMAPINFO* Info, UINT Usage, void** Bits,
                         HANDLE Section, DWORD Offset);
// A 32-bit bitmap of the size (zeroed).
HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height);
HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitCount, const void* Bits);
// Rows of a bitmap into a caller's buffer in the format of Info (null Bits: fills the header).
int GetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, void* Bits, BITMAPINFO* Info,
              UINT Usage);
int SetDIBits(HDC DC, HBITMAP Bitmap, UINT Start, UINT Lines, const void* Bits,
              const BITMAPINFO* Info, UINT Usage);
// Colour table of the bitmap selected in a memory context (8 bits or fewer).
UINT GetDIBColorTable(HDC DC, UINT Start, UINT Count, RGBQUAD* Colors);
UINT SetDIBColorTable(HDC DC, UINT Start, UINT Count, const RGBQUAD* Colors);

HPALETTE CreatePalette(const LOGPALETTE* Palette);
UINT GetPaletteEntries(HPALETTE Palette, UINT Start, UINT Count, PALETTEENTRY* Entries);
HPALETTE SelectPalette(HDC DC, HPALETTE Palette, BOOL ForceBackground);
UINT RealizePalette(HDC DC);

// ---------------------------------------------------------------------------------------
// Blits (destination logical coordinates; clipped to the destination's clip)

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr DWORD PATCOPY = 0x00F00021;
BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SX, int SY, DWORD Rop);
// Nearest-neighbour sampling (all stretch modes).
BOOL StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SX, int SY,
                int SWidth, int SHeight, DWORD Rop);
// SY counts from the bottom of a bottom-up image (top of a top-down one); StartScan and
// Lines select the band given in Bits. Answers the lines copied.
int SetDIBitsToDevice(HDC Dest, int X, int Y, DWORD Width, DWORD Height, int SX, int SY,
                      UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                      UINT Usage);
int StretchDIBits(HDC Dest, int X, int Y, int Width, int Height, int SX, int SY, int SWidth,
                  int SHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop);
// dst = src × a + dst × (1 − a × srcAlpha) with a = SourceConstantAlpha / 255 (srcAlpha 1
// without AC_SRC_ALPHA). Sizes may differ (nearest-neighbour scaling).
BOOL AlphaBlend(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SX, int SY,
                int SWidth, int SHeight, BLENDFUNCTION Blend);

// ---------------------------------------------------------------------------------------
// Pixels, brushes and frames

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DC_BRUSH = 18;
HGDIOBJ GetStockObject(int Index);
HBRUSH CreateSolidBrush(COLORREF Color);
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
HPEN CreatePen(int Style, int Width, COLORREF Color);
// Answers the colour that was written (CLR_INVALID outside the clip).
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetPixel(HDC DC, int X, int Y, COLORREF Color);
COLORREF GetPixel(HDC DC, int X, int Y);
// Brush may be a stock brush, a solid brush or a system colour index + 1.
int FillRect(HDC DC, const RECT* Rect, HBRUSH Brush);
// A one-pixel frame inside the rectangle.
int FrameRect(HDC DC, const RECT* Rect, HBRUSH Brush);
BOOL MoveToEx(HDC DC, int X, int Y, POINT* Old);
// Draws with the selected pen from the current position up to, not including, (X, Y).
BOOL LineTo(HDC DC, int X, int Y);
// Outline with the pen, inside filled with the brush.
BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom);
BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop);

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
DWORD GetSysColor(int Index);
HBRUSH GetSysColorBrush(int Index);
