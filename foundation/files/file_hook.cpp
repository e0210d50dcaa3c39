/*
 * Keeps one hook shared by all threads and a stack of pauses per thread; a report reaches the hook
 * only while the calling thread's stack is empty.
 */
#include "foundation/files/file_hook.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<RequestedFileHook> g_hook{nullptr};
// The phases of this thread's open pauses, innermost last.
thread_local std::vector<const char*> t_pauses;

}  // namespace

RequestedFileHook SetRequestedFileHook(RequestedFileHook hook) { return g_hook.exchange(hook); }

// Only the pointer is kept, so the phase text must outlive the pause.
void BeginFileHookPause(const char* phase) { t_pauses.push_back(phase ? phase : ""); }

void EndFileHookPause() {
  if (!t_pauses.empty()) t_pauses.pop_back();
}

const char* GetFileHookPausePhase() { return t_pauses.empty() ? nullptr : t_pauses.back(); }

void ReportRequestedFile(const char* name, uint32_t flags) {
  if (!t_pauses.empty()) return;
  if (RequestedFileHook hook = g_hook.load()) hook(name, flags);
}
