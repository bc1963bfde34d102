/*
 * Holds one switch for the process, read from the environment at the first question unless a call
 * has set it before.
 */
#include "platform/background_work.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
enum State { kUnread, kOnThreads, kInline };
std::atomic<int> state{kUnread};
}  // namespace

bool BackgroundWorkInline() {
  if (state.load(std::memory_order_relaxed) == kUnread) {
    const char* value = std::getenv("LUMAROC_INLINE_WORK");
    // Unset, or set to something other than exactly "1", means threads.
    SetBackgroundWorkInline(value != nullptr && std::strcmp(value, "1") == 0);
  }
  return state.load(std::memory_order_relaxed) == kInline;
}

void SetBackgroundWorkInline(bool inlineWork) {
  state.store(inlineWork ? kInline : kOnThreads, std::memory_order_relaxed);
}
