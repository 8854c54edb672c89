/*
 * Keeps a hook and a caption per thread; the hooked instance combines its calling thread's caption
 * with the position through ProgressText and sends the result to the host.
 */
#include "plugin/Progress.h"

#include <algorithm>

#include "plugin/StdZerfaPlug.h"

namespace {
thread_local TStdZerfaPlug* ThreadHook = nullptr;
thread_local std::string ThreadCaption;
}  // namespace

TStdZerfaPlug* ProgressHook() { return ThreadHook; }
void SetProgressHook(TStdZerfaPlug* Instance) { ThreadHook = Instance; }
const std::string& ProgressCaption() { return ThreadCaption; }
void SetProgressCaption(const std::string& Caption) { ThreadCaption = Caption; }

void ReportProgress(int32_t Pos, int32_t Max) {
  if (ThreadHook) ThreadHook->ReportProgress(Pos, Max);
}

std::string ProgressText(int32_t Pos, int32_t Max, const std::string& Caption) {
  if (Max <= 0) return Caption;
  const int64_t Limited = std::clamp<int64_t>(Pos, 0, Max);
  // The 64-bit product cannot overflow, and division truncates: Pos 50 of Max 200 gives 5, letter
  // f.
  const char Letter = char('a' + Limited * 20 / Max);
  return std::string("^.") + Letter + Caption;
}
