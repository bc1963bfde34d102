// lumaroc-chart's readers on any bytes: the text syntax and the game's records, then the lint
// and the dump. A text chart without errors must survive both round trips: to records and back,
// and to its dump and back; records that lint accepts must dump to text that compiles back into
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart_file.h"

namespace {

bool SameRows(const chartfile::Chart& a, const chartfile::Chart& b) {
  if (a.rows.size() != b.rows.size()) return false;
  for (size_t i = 0; i < a.rows.size(); ++i) {
    if (a.rows[i].time != b.rows[i].time ||
        std::memcmp(a.rows[i].lanes, b.rows[i].lanes, kLaneCount) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Input: one byte choosing the reader (even: text, odd: records), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  chartfile::Chart chart;
  if (data[0] & 1) {
    chartfile::ReadChartRecords(bytes, &chart);
    chartfile::LintChart(&chart);
    const std::string dump = chartfile::DumpChart(chart);
    if (chartfile::HasErrors(chart)) return 0;
    chartfile::Chart back;
    if (!chartfile::ParseChartText(dump, &back) || chartfile::ChartRecords(back) != bytes) std::abort();
    return 0;
  }
  if (!chartfile::ParseChartText(std::string(bytes.begin(), bytes.end()), &chart)) return 0;
  chartfile::LintChart(&chart);
  if (chartfile::HasErrors(chart)) return 0;
  chartfile::Chart fromRecords, fromDump;
  if (!chartfile::ReadChartRecords(chartfile::ChartRecords(chart), &fromRecords) ||
      !SameRows(chart, fromRecords)) {
    std::abort();
  }
  if (!chartfile::ParseChartText(chartfile::DumpChart(chart), &fromDump) ||
      !SameRows(chart, fromDump)) {
    std::abort();
  }
  return 0;
}
