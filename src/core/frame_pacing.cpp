#include "core/frame_pacing.h"

#include "core/game_state.h"
#include "platform/kit.h"

namespace {
constexpr int32_t kClockMask = 0x7FFFFFFF;
constexpr int32_t kCycleMilliseconds = 1000;

// The wait from now until a deadline on the 31-bit clock. The clock wraps to 0 after about 24.8
// days; taking the difference modulo 2^31 keeps a deadline set before the wrap a few
// milliseconds away instead of 2^31 of them. No honest wait is longer than a cycle, so anything
// longer is a clock that jumped and is not slept.
int32_t WaitUntil(int64_t deadline, int32_t now) {
  int64_t wait = (deadline - now) & kClockMask;
  if (wait >= (int64_t{1} << 30)) wait -= int64_t{1} << 31;  // a deadline behind the clock: late
  return wait > kCycleMilliseconds ? 0 : static_cast<int32_t>(wait);
}
}  // namespace

void ResetFramePacing() { gameState.framePacing = {0, 0, 0}; }

int64_t FrameDueTime() {
  const FramePacing& p = gameState.framePacing;
  if (p.frameIndex != 0) return static_cast<int64_t>(p.frameIndex * kFrameMs + p.cycleStart);
  if (p.lastTick != 0) return static_cast<int64_t>(p.cycleStart) + kCycleMilliseconds;
  return p.lastTick;
}

void WaitNextFrame() {
  FramePacing& p = gameState.framePacing;
  int32_t wait = 0;
  // The first frame paced is not held back.
  if (p.frameIndex != 0 || p.lastTick != 0) wait = WaitUntil(FrameDueTime(), NowMilliseconds());
  if (wait > 0) Sleep(wait);
  const int32_t now = NowMilliseconds();
  if (p.frameIndex == 0) p.cycleStart = now;
  p.lastTick = now;
  p.frameIndex = (p.frameIndex + 1) % 60;
}
