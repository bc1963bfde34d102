#include "chart_file.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "input_file.h"
#include "os/number_text.h"

namespace chartfile {
namespace {

// Rows closer than this cannot both be played: a hit blocks judgement for the next four frames
// and the key must be seen released in between.
constexpr int kMinRowGap = 6;
constexpr double kAnyNumber = std::numeric_limits<double>::max();

const char* const kLaneNames[8] = {"up", "down", "left", "right", "w", "s", "a", "d"};
const char* const kDirectionNames[4] = {"up", "down", "left", "right"};

void Add(Chart* chart, int line, bool error, const std::string& what) {
  chart->findings.push_back(Finding{line, error, what});
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

int LaneFromName(const std::string& name) {
  for (int i = 0; i < 8; ++i)
    if (name == kLaneNames[i]) return i;
  int n = 0;
  if (ParseWholeNumber(name, 0, kLaneCount - 1, n)) return n;
  return -1;
}

std::vector<int> SetLanes(const Row& row) {
  std::vector<int> lanes;
  for (int i = 0; i < kLaneCount; ++i)
    if (row.lanes[i] == 1) lanes.push_back(i);
  return lanes;
}

}  // namespace

std::string LaneName(int lane) {
  if (lane >= 0 && lane < 8) return kLaneNames[lane];
  return std::to_string(lane);
}

bool ParseChartText(const std::string& text, Chart* chart) {
  double bpm = 0;
  int offset = 0;
  bool rowsBegun = false;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& head = words[0];
    if (head == "title" || head == "bpm" || head == "offset") {
      if (rowsBegun) {
        Add(chart, number, true, "header line '" + Printable(head) + "' after the first row");
        continue;
      }
      if (head == "title") {
        size_t at = line.find("title") + 5;
        size_t start = line.find_first_not_of(" \t", at);
        size_t end = line.find_last_not_of(" \t\r");
        chart->title = start == std::string::npos ? "" : line.substr(start, end - start + 1);
      } else if (words.size() != 2) {
        Add(chart, number, true, "'" + Printable(head) + "' takes one value");
      } else if (head == "bpm") {
        // A bpm out of range is still taken, told as an error, for the rows that follow.
        if (!ParseDecimalNumber(words[1], -kAnyNumber, kAnyNumber, bpm) || bpm <= 0 || bpm > 1000)
          Add(chart, number, true, "bpm must be a number above 0 and at most 1000");
      } else if (!ParseWholeNumber(words[1], -100000, 100000, offset)) {
        Add(chart, number, true, "offset must be a whole number of frames");
      }
      continue;
    }
    rowsBegun = true;
    Row row;
    row.line = number;
    if (head[0] == '@') {
      int frame = 0;
      if (!ParseWholeNumber(head.substr(1), -10000000, 10000000, frame)) {
        Add(chart, number, true, "bad frame '" + Printable(head) + "'");
        continue;
      }
      row.time = static_cast<int32_t>(frame);
    } else {
      double beat = 0;
      if (!ParseDecimalNumber(head, -100000, 100000, beat)) {
        Add(chart, number, true, "expected a header line, '@FRAME' or a beat, found '" + Printable(head) + "'");
        continue;
      }
      if (bpm <= 0) {
        Add(chart, number, true, "a beat row needs a bpm in the header");
        continue;
      }
      const double time = offset + std::round(beat * 3600.0 / bpm);
      if (std::fabs(time) > 10000000) {
        Add(chart, number, true, "beat '" + Printable(head) + "' is too far from the start");
        continue;
      }
      row.time = static_cast<int32_t>(time);
    }
    bool ok = true;
    for (size_t i = 1; i < words.size(); ++i) {
      int lane = LaneFromName(words[i]);
      if (lane < 0) {
        Add(chart, number, true, "unknown lane '" + Printable(words[i]) + "'");
        ok = false;
      } else if (row.lanes[lane] == 1) {
        Add(chart, number, true, "lane '" + Printable(words[i]) + "' given twice");
        ok = false;
      } else {
        row.lanes[lane] = 1;
      }
    }
    if (words.size() == 1) {
      Add(chart, number, true, "row without lanes");
      ok = false;
    }
    if (ok) chart->rows.push_back(row);
  }
  return !HasErrors(*chart);
}

bool ReadChartRecords(const std::vector<uint8_t>& bytes, Chart* chart) {
  size_t at = 0;
  for (int number = 1;; ++number) {
    if (at == bytes.size()) {
      Add(chart, number, false, "the file ends without an end record");
      break;
    }
    if (bytes.size() - at < static_cast<size_t>(kChartRecordSize)) {
      Add(chart, number, true,
          "record cut short at byte " + std::to_string(bytes.size()) + " (a record is " +
              std::to_string(kChartRecordSize) + " bytes)");
      break;
    }
    const uint8_t* p = bytes.data() + at;
    at += kChartRecordSize;
    Row row;
    row.line = number;
    row.time = ChartRecordTime(p);
    for (int i = 0; i < kLaneCount; ++i) {
      row.lanes[i] = p[4 + i];
      if (p[4 + i] > 1)
        Add(chart, number, false,
            "lane " + std::to_string(i) + " byte " + std::to_string(p[4 + i]) + " counts as clear");
    }
    if (row.time == 0) {
      if (!SetLanes(row).empty()) Add(chart, number, false, "the end record has lanes set");
      if (at != bytes.size())
        Add(chart, number + 1, false, "bytes after the end record are never read");
      break;
    }
    chart->rows.push_back(row);
  }
  return !HasErrors(*chart);
}

void LintChart(Chart* chart) {
  const std::vector<Row>& rows = chart->rows;
  // Time and line of the latest row per direction (modulo 4), to find presses a row would steal.
  int32_t lastTime[4] = {};
  int lastLine[4] = {};
  bool seen[4] = {};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (static_cast<int>(i) == kMaxNoteRows) {
      Add(chart, row.line, true,
          "more than " + std::to_string(kMaxNoteRows) + " note rows: this and later rows are never read");
    }
    if (row.time == 0) Add(chart, row.line, true, "a time of 0 ends the chart here");
    if (i == 0 && row.time < kEarliestRowTime) {
      Add(chart, row.line, true,
          "first time " + std::to_string(row.time) + " is below " +
              std::to_string(kEarliestRowTime) + ": no row ever spawns");
    }
    if (i > 0) {
      int64_t gap = static_cast<int64_t>(row.time) - rows[i - 1].time;
      if (gap <= 0) {
        Add(chart, row.line, true,
            "time " + std::to_string(row.time) + " is not after the previous row's " +
                std::to_string(rows[i - 1].time) + ": no later row ever spawns");
      } else if (gap < kMinRowGap) {
        Add(chart, row.line, true,
            std::to_string(gap) + " frames after the previous row: rows need " +
                std::to_string(kMinRowGap) + " frames to be played apart");
      }
    }
    std::vector<int> lanes = SetLanes(row);
    if (lanes.empty()) Add(chart, row.line, true, "a row without lanes");
    if (lanes.size() > 2) Add(chart, row.line, true, "more than two lanes: only the first two are played");
    size_t played = lanes.size() < 2 ? lanes.size() : 2;
    for (size_t k = 0; k < lanes.size(); ++k) {
      if (lanes[k] >= 8)
        Add(chart, row.line, true, "lane " + std::to_string(lanes[k]) + " has no direction and cannot be hit");
    }
    if (played == 2 && lanes[0] < 8 && lanes[1] < 8) {
      int a = lanes[0] % 4, b = lanes[1] % 4;
      if (a == b)
        Add(chart, row.line, true,
            "both notes fly " + std::string(kDirectionNames[a]) + ": the row leaves the field before its time");
      else if (a / 2 == b / 2)
        Add(chart, row.line, true, "the notes fly opposite ways: the row never leaves the centre");
    }
    for (size_t k = 0; k < played; ++k) {
      if (lanes[k] >= 8) continue;
      int dir = lanes[k] % 4;
      if (seen[dir] && row.time > lastTime[dir] &&
          static_cast<int64_t>(row.time) - lastTime[dir] < kMinSameDirectionGap) {
        Add(chart, row.line, true,
            std::string(kDirectionNames[dir]) + " again " +
                std::to_string(static_cast<int64_t>(row.time) - lastTime[dir]) +
                " frames after line " + std::to_string(lastLine[dir]) +
                ": its note would take that row's press (same direction needs " +
                std::to_string(kMinSameDirectionGap) + " frames)");
      }
    }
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

std::vector<uint8_t> ChartRecords(const Chart& chart) {
  std::vector<uint8_t> bytes;
  bytes.reserve((chart.rows.size() + 1) * kChartRecordSize);
  for (const Row& row : chart.rows) AppendChartRecord(bytes, row.time, row.lanes);
  const uint8_t none[kLaneCount] = {};
  AppendChartRecord(bytes, 0, none);
  return bytes;
}

std::string DumpChart(const Chart& chart) {
  std::string out;
  for (const Row& row : chart.rows) {
    out += "@" + std::to_string(row.time);
    for (int lane : SetLanes(row)) out += " " + LaneName(lane);
    out += "\n";
  }
  return out;
}

}  // namespace chartfile
