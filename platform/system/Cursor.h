// Inside the window layer: what a cursor handle stands for (for backends that show it).
#pragma once

#include <memory>
#include <vector>

#include "platform/system/Handles.h"
#include "platform/system/WinUser.h"

struct TCursorShape : THandleObject {
  int StockId = 0; // IDC_* number, or 0 for a cursor made from pixels
  std::vector<uint32_t> Pixels;
  int Width = 0;
  int Height = 0;
  int HotX = 0;
  int HotY = 0;
};

std::shared_ptr<TCursorShape> CursorOf(HCURSOR Cursor);
