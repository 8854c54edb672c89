/*
 * Tracks live instances, which add themselves on construction and leave on destruction, and passes
 * the application's idle event to the host through the oldest one.
 */
#include "plugin/PlugHelper.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "plugin/StdZerfaPlug.h"

void TPlugHelper::AddInstance(TStdZerfaPlug* Instance) { Instances.push_back(Instance); }

void TPlugHelper::RemoveInstance(TStdZerfaPlug* Instance) {
  std::erase(Instances, Instance);
  // An instance leaves both lists, since its destructor calls this and a leftover pointer would
  // dangle.
  std::erase(Editors, Instance);
}

TStdZerfaPlug* TPlugHelper::FirstInstance() const {
  return Instances.empty() ? nullptr : Instances.front();
}

void TPlugHelper::ApplicationIdle(TObject*, bool&) {
  if (TStdZerfaPlug* First = FirstInstance()) First->SendHostMessage(59, 0, 0);
}

void TPlugHelper::GetMainFormHandle(HWND& Handle) { Handle = reinterpret_cast<HWND>(HostMainWindow); }

TPlugHelper& PlugHelper() {
  static TPlugHelper Helper;
  return Helper;
}

void PlugLibraryLoaded() {
  PlugHelper();
  Application->OnIdle = TIdleEvent(&PlugHelper(), &TPlugHelper::ApplicationIdle);
}

void PlugLibraryUnloading() {
  if (!ApplicationCreated()) return;
  // These handlers point into library code, which is gone after unloading.
  Application->OnIdle = nullptr;
  Application->OnGetMainFormHandle = nullptr;
  Application->SetHandle(nullptr);
}
