// The system's clock and sleep, for the real host's frame pacing.
#pragma once

#include <cstdint>

int64_t OsNowNanoseconds();  // a steady clock, from an arbitrary start
// Sleeps until OsNowNanoseconds() reaches the time or a little past it (as late as the system
// wakes a sleeper: about a millisecond after OsBeginFineSleep, a tick of 15.6 ms without it on
// Windows).
void OsSleepUntil(int64_t nanoseconds);
void OsYield();  // lets another ready thread run

// The finest sleep the system has, for the calling thread, until OsEndFineSleep: a
// high-resolution waitable timer on Windows where there is one, else a 1 ms timer period.
// POSIX sleeps finely without it.
void OsBeginFineSleep();
void OsEndFineSleep();
