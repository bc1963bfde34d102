/*
 * Sums finished pauses in away_ and subtracts them from the system's clock, which is held at
 * stoppedAt_ during a pause.
 */
#include "platform/sdl/world_clock.h"

#include "os/os_clock.h"

bool WorldClock::Stop() {
  if (stoppedAt_ >= 0) return false;
  stoppedAt_ = OsNowNanoseconds();
  return true;
}

bool WorldClock::Resume() {
  if (stoppedAt_ < 0) return false;
  away_ += OsNowNanoseconds() - stoppedAt_;
  stoppedAt_ = -1;
  return true;
}

int64_t WorldClock::Nanoseconds() const {
  return (stoppedAt_ >= 0 ? stoppedAt_ : OsNowNanoseconds()) - away_;
}

double WorldClock::PreciseMilliseconds() const {
  const int64_t nanos = Nanoseconds();
  // Only the whole milliseconds wrap, at 2^31; the fraction is added afterwards.
  return double((nanos / kNanosPerMilli) & 0x7FFFFFFF) + double(nanos % kNanosPerMilli) / 1e6;
}
