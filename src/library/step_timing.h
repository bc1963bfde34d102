// A chart's timing made into seconds as the format's players make it: every segment on the grid
// of 48 rows a beat, built once per chart with the seconds at each cut, and searched for each row.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "library/step_file.h"

namespace stepchart {

constexpr int kRowsPerBeat = 48;
// A BPM above this is a warp over its beats, as the format's players read it.
constexpr double kWarpBpm = 9999999;

// The row of the grid nearest to a beat of the file.
int64_t RowOfBeat(double beat);

class StepTiming {
 public:
  // timing holds at least one BPM, every one above 0, and no negative stop, delay or span.
  explicit StepTiming(const Timing& timing);

  // Seconds of music at the row (0 or later), after the offset: the BPM segments outside the
  // warps, the stops of earlier rows (a stop holds the song after the notes of its own row) and
  // the delays up to the row's own (a delay holds it before them).
  double Seconds(int64_t row) const;
  // False for a row the player is never judged on: in a #FAKES span, or in a warp with no stop
  // or delay on the row itself.
  bool Judged(int64_t row) const;

 private:
  struct Piece {
    double from;       // the first row of the piece
    double seconds;    // seconds at from
    double perRow;     // seconds a row, 0 in a warp
  };
  using Spans = std::vector<std::pair<double, double>>;  // [from, to) in rows, disjoint, in order
  using Holds = std::vector<std::pair<int64_t, double>>;  // a row and the seconds held up to it

  static bool InSpans(const Spans& spans, double row);
  static bool HoldsOn(const Holds& holds, int64_t row);

  double offset_ = 0;
  std::vector<Piece> pieces_;
  Spans warps_, fakes_;
  Holds stops_, delays_;  // by row, the seconds including the row's own
};

}  // namespace stepchart
