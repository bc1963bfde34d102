#include <time.h>

#include <cstdint>

#include "platform/sdl/system_key_time.h"

namespace {
// An X server on this machine stamps events in whole milliseconds of the monotonic clock, which
// wrap at 32 bits; a stamp that seems older than this is on some other clock (a remote display).
constexpr double kLongestAgeMs = 1000;
}  // namespace

bool SystemKeyPressAge(const SDL_SysWMmsg& msg, double& ageMs) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (msg.subsystem != SDL_SYSWM_X11 || msg.msg.x11.event.type != KeyPress) return false;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  const uint32_t nowMs = static_cast<uint32_t>(nowNs / 1000000);
  const uint32_t whole = nowMs - static_cast<uint32_t>(msg.msg.x11.event.xkey.time);
  // The stamp is the millisecond the event came in: on average half of it had gone by.
  ageMs = whole + (nowNs % 1000000) / 1e6 - 0.5;
  return ageMs >= 0 && ageMs < kLongestAgeMs;
#else
  (void)msg;
  (void)ageMs;
  return false;
#endif
}
