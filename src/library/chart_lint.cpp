/*
 * Walks a chart's rows once, in order, and appends an error finding for each fault it meets,
 * leaving the rows as they are. Each row is compared with the one before it and with the latest
 * row of the same direction, which the walk remembers as it goes. HasErrors then looks through the
 * chart's findings, those other code added included, and warnings do not count.
 */
#include "library/chart_lint.h"

namespace chartfile {
namespace {

const char* const kDirectionNames[4] = {"up", "down", "left", "right"};

void Add(Chart* chart, int line, const std::string& what) {
  chart->findings.push_back(Finding{line, true, what});
}

}  // namespace

std::vector<int> SetLanes(const uint8_t* lanes) {
  std::vector<int> set;
  for (int i = 0; i < kLaneCount; ++i)
    if (lanes[i] == 1) set.push_back(i);
  return set;
}

void LintChart(Chart* chart, const RowPlace& place, int maxNoteRows) {
  const std::vector<Row>& rows = chart->rows;
  // Time and line of the latest row per direction (modulo 4), to find presses a row would steal.
  int32_t lastTime[4] = {};
  int lastLine[4] = {};
  bool seen[4] = {};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // Equality, not greater-than, so this is told once, at the first row past the limit; later
    // rows are still checked.
    if (static_cast<int>(i) == maxNoteRows) {
      Add(chart, row.line,
          "more than " + std::to_string(maxNoteRows) + " note rows: this and later rows are never read");
    }
    if (row.time == 0) Add(chart, row.line, "a time of 0 ends the chart here");
    if (i == 0 && row.time < kEarliestRowTime) {
      Add(chart, row.line,
          "first time " + std::to_string(row.time) + " is below " +
              std::to_string(kEarliestRowTime) + ": no row ever spawns");
    }
    if (i > 0) {
      // Widened first, since the difference of two int32 times may not fit in 32 bits.
      int64_t gap = static_cast<int64_t>(row.time) - rows[i - 1].time;
      if (gap <= 0) {
        Add(chart, row.line,
            "time " + std::to_string(row.time) + " is not after the previous row's " +
                std::to_string(rows[i - 1].time) + ": no later row ever spawns");
      } else if (gap < kMinRowGap) {
        Add(chart, row.line,
            std::to_string(gap) + " frames after the previous row: rows need " +
                std::to_string(kMinRowGap) + " frames to be played apart");
      }
    }
    std::vector<int> lanes = SetLanes(row.lanes);
    if (lanes.empty()) Add(chart, row.line, "a row without lanes");
    if (lanes.size() > 2) Add(chart, row.line, "more than two lanes: only the first two are played");
    size_t played = lanes.size() < 2 ? lanes.size() : 2;
    for (size_t k = 0; k < lanes.size(); ++k) {
      if (lanes[k] >= 8)
        Add(chart, row.line, "lane " + std::to_string(lanes[k]) + " has no direction and cannot be hit");
    }
    if (played == 2 && lanes[0] < 8 && lanes[1] < 8) {
      // Lanes 0-3 and 4-7 share directions: lanes 0 and 5 give 0 and 1, up and down. Halving puts
      // opposites together, 0 and 1 into 0, 2 and 3 into 1.
      int a = lanes[0] % 4, b = lanes[1] % 4;
      if (a == b)
        Add(chart, row.line,
            "both notes fly " + std::string(kDirectionNames[a]) + ": the row leaves the field before its time");
      else if (a / 2 == b / 2)
        Add(chart, row.line, "the notes fly opposite ways: the row never leaves the centre");
    }
    for (size_t k = 0; k < played; ++k) {
      if (lanes[k] >= 8) continue;
      int dir = lanes[k] % 4;
      // Frames 100 and 115 are 15 apart and reported, 100 and 116 pass. Rows out of order are left
      // to the gap check above.
      if (seen[dir] && row.time > lastTime[dir] &&
          static_cast<int64_t>(row.time) - lastTime[dir] < kMinSameDirectionGap) {
        Add(chart, row.line,
            std::string(kDirectionNames[dir]) + " again " +
                std::to_string(static_cast<int64_t>(row.time) - lastTime[dir]) +
                " frames after " + (place ? place(lastLine[dir]) : "line " + std::to_string(lastLine[dir])) +
                ": its note would take that row's press (same direction needs " +
                std::to_string(kMinSameDirectionGap) + " frames)");
      }
    }
    // Recorded only after both lanes are checked, so each is measured against an earlier row,
    // never its own.
    for (size_t k = 0; k < played; ++k) {
      if (lanes[k] >= 8) continue;
      int dir = lanes[k] % 4;
      seen[dir] = true;
      lastTime[dir] = row.time;
      lastLine[dir] = row.line;
    }
  }
}

bool HasErrors(const Chart& chart) {
  for (const Finding& f : chart.findings)
    if (f.error) return true;
  return false;
}

}  // namespace chartfile
