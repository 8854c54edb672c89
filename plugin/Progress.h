// Progress reporting: every thread has its own hook (the instance whose ReportProgress
// receives the thread's progress) and its own caption.
#pragma once

#include <cstdint>
#include <string>

class TStdZerfaPlug;

TStdZerfaPlug* ProgressHook();
void SetProgressHook(TStdZerfaPlug* Instance);
const std::string& ProgressCaption();
void SetProgressCaption(const std::string& Caption);

// Sends progress through this thread's hook; nothing happens without a hook.
void ReportProgress(int32_t Pos, int32_t Max);

// The host's progress text: the caption alone when Max <= 0, else "^." + a letter from
// "a" (Pos 0) to "u" (Pos = Max) + the caption; Pos is limited to 0..Max.
std::string ProgressText(int32_t Pos, int32_t Max, const std::string& Caption);
