// The clipboard of the process: data handles by format.
#pragma once

#include "platform/system/WinTypes.h"

constexpr UINT CF_TEXT = 1;        // global block, zero-terminated 8-bit text
constexpr UINT CF_BITMAP = 2;      // HBITMAP
constexpr UINT CF_DIB = 8;         // global block: BITMAPINFO followed by the pixels
constexpr UINT CF_PALETTE = 9;     // HPALETTE
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_DIBV5 = 17;

// One owner at a time: fails while another window (or thread) has it open.
BOOL OpenClipboard(HWND Owner);
BOOL CloseClipboard();
// Frees every handle held and makes the opener the owner.
BOOL EmptyClipboard();
// The clipboard owns Data afterwards (a global block for CF_DIB and CF_TEXT).
HANDLE SetClipboardData(UINT Format, HANDLE Data);
// The handle stays the clipboard's; null when the format is not there.
HANDLE GetClipboardData(UINT Format);
BOOL IsClipboardFormatAvailable(UINT Format);
int CountClipboardFormats();
// 0 starts; answers 0 after the last.
UINT EnumClipboardFormats(UINT Format);
// Names map to numbers from 0xC000 up; the same name answers the same number.
UINT RegisterClipboardFormat(const char* Name);
HWND GetClipboardOwner();
