// TPlugHelper: the process-wide bookkeeping of all instances of the library and its ties to the
// application object. User-interface thread only; unlocked.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/WinTypes.h"

class TObject;
class TStdZerfaPlug;

class TPlugHelper {
public:
  int64_t HostMainWindow = 0;             // window handle from host message 46
  std::vector<TStdZerfaPlug*> Instances;  // live instances in creation order
  std::vector<TStdZerfaPlug*> Editors;    // instances whose editor is shown

  void AddInstance(TStdZerfaPlug* Instance);
  void RemoveInstance(TStdZerfaPlug* Instance);
  // The oldest live instance, or null.
  TStdZerfaPlug* FirstInstance() const;

  // The application's idle event: host message 59 for the oldest live instance.
  void ApplicationIdle(TObject* Sender, bool& Done);
  // The application's request for its main window: the host's main window.
  void GetMainFormHandle(HWND& Handle);
};

// The one helper of the process.
TPlugHelper& PlugHelper();

// When the library loads: the application's idle event goes to the helper.
void PlugLibraryLoaded();
// When the library unloads: the application's idle event and main-window request are cleared
// and it lets go of the host's window.
void PlugLibraryUnloading();
