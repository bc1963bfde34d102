// The chart file "load/score_N.sco" as the play reads it and lumaroc-chart writes it: records of
// a row time (32 bits, little-endian, frames from the music's first sample) followed by one byte
// per lane (1 set, anything else clear). A record whose time is 0 ends the chart.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game_state.h"
#include "os/byte_order.h"

constexpr int32_t kClockAtRest = -600;  // the play clock while no play runs
constexpr int32_t kSpawnLead = 190;     // frames from a row's spawn to its time

constexpr int kChartRecordSize = 4 + kLaneCount;
// The built-in chart table holds kChartRows records, the end record included; a library chart
// holds up to kMaxLibraryNoteRows note rows.
constexpr int kMaxNoteRows = kChartRows - 1;
constexpr int kMaxLibraryNoteRows = kLibraryChartRows - 1;
// The earliest time a chart's first row may have: rows spawn kSpawnLead frames before their
// time, and the play clock starts at kClockAtRest.
constexpr int32_t kEarliestRowTime = kClockAtRest + kSpawnLead;

// The row time of the record starting at record.
inline int32_t ChartRecordTime(const uint8_t* record) {
  return static_cast<int32_t>(ReadLe32(record));
}

inline void AppendChartRecord(std::vector<uint8_t>& out, int32_t time, const uint8_t* lanes) {
  AppendLe(out, static_cast<uint32_t>(time), 4);
  out.insert(out.end(), lanes, lanes + kLaneCount);
}
