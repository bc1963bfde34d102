// The system's clock and sleep, for the real host's frame pacing.
#pragma once

#include <cstdint>

int64_t OsNowNanoseconds();  // a steady clock, from an arbitrary start
// Sleeps until OsNowNanoseconds() reaches the time, as closely as the system wakes a sleeper:
// POSIX wakes it by the clock itself, some tens of microseconds late. Windows wakes a sleeper up
// to a millisecond late even after OsBeginFineSleep (a tick of 15.6 ms without it), so there
// the sleep ends early and its last stretch is spent yielding to other threads.
void OsSleepUntil(int64_t nanoseconds);

// The finest sleep the system has, for the calling thread, until OsEndFineSleep: a
// high-resolution waitable timer on Windows where there is one, else a 1 ms timer period.
// POSIX sleeps finely without it.
void OsBeginFineSleep();
void OsEndFineSleep();
