/*
 * Writes a chart two ways, as the game's records and as text lines. Both go through the rows in
 * order and then the end: the end record's lanes and the trailer bytes after it, which are copied
 * as they are or shown in hex.
 */
#include "chart_file.h"

#include <cstddef>
#include <cstdint>

namespace chartfile {

std::vector<uint8_t> ChartRecords(const Chart& chart) {
  std::vector<uint8_t> bytes;
  bytes.reserve((chart.rows.size() + 1) * kChartRecordSize);
  for (const Row& row : chart.rows) AppendChartRecord(bytes, row.time, row.lanes);
  // Without an end record the trailer is left out as well.
  if (!chart.endRecord) return bytes;
  AppendChartRecord(bytes, 0, chart.endLanes);
  bytes.insert(bytes.end(), chart.trailer.begin(), chart.trailer.end());
  return bytes;
}

namespace {

// The lane words of stored bytes: the name of a set lane, NAME=BYTE for any other byte but 0.
std::string LaneWords(const uint8_t* bytes) {
  std::string out;
  for (int i = 0; i < kLaneCount; ++i) {
    if (bytes[i] == 0) continue;
    out += " " + LaneName(i);
    if (bytes[i] != 1) out += "=" + std::to_string(bytes[i]);
  }
  return out;
}

}  // namespace

std::string DumpChart(const Chart& chart) {
  std::string out;
  for (const Row& row : chart.rows) out += "@" + std::to_string(row.time) + LaneWords(row.lanes) + "\n";
  const std::string endLanes = LaneWords(chart.endLanes);
  // An end record with no lanes set and no trailer prints nothing.
  if (!chart.endRecord) out += "end none\n";
  else if (!endLanes.empty() || !chart.trailer.empty()) out += "end" + endLanes + "\n";
  static const char kHex[] = "0123456789abcdef";
  // A trailer of 40 bytes takes two lines, one of 32 bytes and one of 8.
  for (size_t at = 0; at < chart.trailer.size(); at += 32) {
    out += "after ";
    for (size_t i = at; i < chart.trailer.size() && i < at + 32; ++i) {
      out += kHex[chart.trailer[i] >> 4];
      out += kHex[chart.trailer[i] & 15];
    }
    out += "\n";
  }
  return out;
}

}  // namespace chartfile
