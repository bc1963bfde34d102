/*
 * Reads the monotonic clock and sleeps against it, so changes to the wall time do not disturb
 * pacing.
 */
#include "os/os_clock.h"

#include <time.h>

#include <cerrno>

int64_t OsNowNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void OsSleepUntil(int64_t nanoseconds) {
  if (nanoseconds <= OsNowNanoseconds()) return;
  const timespec at{static_cast<time_t>(nanoseconds / 1000000000),
                    static_cast<long>(nanoseconds % 1000000000)};
  // The deadline is absolute, so a sleep cut short by a signal resumes without lengthening the
  // wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

void OsBeginFineSleep() {}
void OsEndFineSleep() {}
