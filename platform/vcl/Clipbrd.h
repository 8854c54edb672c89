// The clipboard object: formats, data blocks, and graphics put on it and taken from it.
#pragma once

#include "platform/vcl/Graphics.h"

class TClipboard : public TPersistent {
  VCL_CLASS(TClipboard, TPersistent)
public:
  // Open and Close nest; the window system's clipboard is open while the count is above 0.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(uint32_t Format);
  // The data block of a format (owned by the clipboard), or nullptr.
  HANDLE GetAsHandle(uint32_t Format);
  // Puts a block on the clipboard, which owns it afterwards.
  void SetAsHandle(uint32_t Format, HANDLE Value);
  String AsText();
  void SetAsText(const String& Value);
  // A graphic goes on the clipboard in its clipboard format.
  void Assign(TPersistent* Source) override;
  // Into a graphic or picture that reads one of the clipboard's formats.
  void AssignTo(TPersistent* Dest) override;

private:
  int FOpenRefCount = 0;
  bool FEmptied = false;
};

// The process's clipboard object.
TClipboard* Clipboard();
