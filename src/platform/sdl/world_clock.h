// The SDL host's clock: the system's steady clock less the time the game's world stood still
// (an inactive window, a window held by the system's modal loop), so that a play goes on where it
// was, its notes on its music. While the world stands still, so does the clock.
#pragma once

#include <cstdint>

class WorldClock {
 public:
  // True when the world was running and now stands still.
  bool Stop();
  // True when the world stood still and now runs again, the time away left off the clock.
  bool Resume();
  bool stopped() const { return stoppedAt_ >= 0; }
  int64_t Nanoseconds() const;
  // The host's millisecond clock (31-bit) with the fraction of its millisecond.
  double PreciseMilliseconds() const;
  int Milliseconds() const { return static_cast<int>(PreciseMilliseconds()); }
  // The system's time at which this clock shows `nanoseconds`.
  int64_t SystemTimeAt(int64_t nanoseconds) const { return nanoseconds + away_; }

 private:
  int64_t stoppedAt_ = -1;  // the system's time the world stopped, while it stands still
  int64_t away_ = 0;        // nanoseconds the world stood still, left off the clock
};

constexpr int64_t kNanosPerMilli = 1000000;
