// TZerfaPlug: the host contract as a base class. It owns the object's lifetime (DestroyInstance
// frees it through the virtual destructor) and answers the operations every instance ignores.
#pragma once

#include "plugin/ZerfaContract.h"

class TZerfaPlug : public TZerfaPlugContract {
public:
  void DestroyInstance() override { delete this; }
  int32_t ProcessEvent(int32_t, int32_t) override { return 0; }
  void ReleaseVoice(void*) override {}
  int32_t VoiceEvent(void*, int32_t, int32_t, int32_t) override { return 0; }

protected:
  // Declared after the twenty contract slots, so the host's table positions stay untouched.
  virtual ~TZerfaPlug() = default;
};
