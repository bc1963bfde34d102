/*
 * Fills a Chart from either of two forms, the text syntax or binary records. Problems become
 * findings, and the text reader goes on after a bad line so that one pass gathers them; a faulty
 * row is told but not added. The text reader moves from header to rows to the end line to 'after'
 * lines, and refuses a line that comes too late. Both readers append to the chart they are given
 * without clearing it, and their result covers findings it already held. Row order and spacing are
 * not checked here; that is LintChart's work.
 */
#include "library/chart_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>

#include "os/number_text.h"
#include "os/utf.h"

namespace chartfile {
namespace {

// Accepts the whole finite range, so that the bpm's own limits are tested apart from the parse.
constexpr double kAnyNumber = std::numeric_limits<double>::max();

const char* const kLaneNames[8] = {"up", "down", "left", "right", "w", "s", "a", "d"};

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

// Names are tried before numbers, so 'w' and '4' are the same lane; -1 means neither matched.
int LaneFromName(const std::string& name) {
  for (int i = 0; i < 8; ++i)
    if (name == kLaneNames[i]) return i;
  int n = 0;
  if (ParseWholeNumber(name, 0, kLaneCount - 1, n)) return n;
  return -1;
}

// The lane bytes other than 1 and 0, which the game reads as clear.
void AddClearBytes(Chart* chart, int line, const uint8_t* bytes) {
  for (int i = 0; i < kLaneCount; ++i)
    if (bytes[i] > 1)
      Add(chart, line, false, "lane " + std::to_string(i) + " byte " + std::to_string(bytes[i]) + " counts as clear");
}

// The lane words of a row or of the end line into bytes; false after an error finding.
bool ParseLanes(const std::vector<std::string>& words, int line, Chart* chart, uint8_t* bytes) {
  // The given flags are indexed by lane, not by word, so 'w 4' counts as given twice. After a
  // failure the lanes already read stay in bytes.
  bool ok = true, given[kLaneCount] = {};
  for (size_t i = 1; i < words.size(); ++i) {
    const size_t equals = words[i].find('=');
    const std::string name = words[i].substr(0, equals);
    const int lane = LaneFromName(name);
    // A bare name stores 1, a set lane; 'up=7' stores 7, which reads as clear.
    int value = 1;
    if (lane < 0) {
      Add(chart, line, true, "unknown lane '" + Printable(name) + "'");
      ok = false;
    } else if (equals != std::string::npos && !ParseWholeNumber(words[i].substr(equals + 1), 0, 255, value)) {
      Add(chart, line, true, "lane '" + Printable(words[i]) + "': the byte after '=' is 0 to 255");
      ok = false;
    } else if (given[lane]) {
      Add(chart, line, true, "lane '" + Printable(name) + "' given twice");
      ok = false;
    } else {
      given[lane] = true;
      bytes[lane] = static_cast<uint8_t>(value);
    }
  }
  return ok;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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
  int endLine = 0;  // the line of "end", after which only "after" may follow
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Cut before anything else is read, so a title cannot hold a '#' either.
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& head = words[0];
    if (head == "after") {
      if (endLine == 0 || !chart->endRecord) {
        Add(chart, number, true, "'after' follows an 'end' line that gives an end record");
        continue;
      }
      bool ok = true;
      std::vector<uint8_t> bytes;
      for (size_t i = 1; i < words.size() && ok; ++i) {
        ok = words[i].size() % 2 == 0;
        for (size_t k = 0; ok && k < words[i].size(); k += 2) {
          const int high = HexValue(words[i][k]), low = HexValue(words[i][k + 1]);
          ok = high >= 0 && low >= 0;
          // '3F' gives 3 * 16 + 15 = 63. Bytes gather in a local list, so a line with a bad pair
          // adds none to the trailer.
          bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
      }
      if (!ok) Add(chart, number, true, "'after' takes bytes as pairs of hex digits");
      else chart->trailer.insert(chart->trailer.end(), bytes.begin(), bytes.end());
      continue;
    }
    if (endLine != 0) {
      Add(chart, number, true, "only 'after' lines may follow the 'end' line (line " + std::to_string(endLine) + ")");
      continue;
    }
    if (head == "end") {
      // Set before the lanes are read, so even a faulty 'end' line closes the rows.
      endLine = number;
      if (words.size() == 2 && words[1] == "none") {
        chart->endRecord = false;
        Add(chart, number, false, "the file ends without an end record");
      } else if (ParseLanes(words, number, chart, chart->endLanes)) {
        if (!SetLanes(chart->endLanes).empty()) Add(chart, number, false, "the end record has lanes set");
        AddClearBytes(chart, number, chart->endLanes);
      }
      continue;
    }
    if (head == "title" || head == "bpm" || head == "offset") {
      if (rowsBegun) {
        Add(chart, number, true, "header line '" + Printable(head) + "' after the first row");
        continue;
      }
      if (head == "title") {
        // Taken from the line, not from its words, to keep the spacing inside the title.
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
    // Set even if this row turns out faulty: a header line after it is still refused.
    rowsBegun = true;
    Row row;
    row.line = number;
    if (head[0] == '@') {
      long frame = 0;
      // A frame is absolute: neither offset nor bpm is applied, and it may be negative.
      if (!ParseWholeNumber(head.substr(1), long{INT32_MIN}, long{INT32_MAX}, frame)) {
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
      // A minute has 3600 frames: with offset 10 and bpm 150, beat 4 falls on 10 + 96 = 106. Each
      // beat is rounded from the start, so errors do not add up: at bpm 140 beats 1 and 2 give 26
      // and 51, not 26 and 52.
      const double time = offset + std::round(beat * 3600.0 / bpm);
      // Checked while still a double, as a tiny bpm can give a value that does not fit int32_t,
      // and that cast would be undefined.
      if (std::fabs(time) > 10000000) {
        Add(chart, number, true, "beat '" + Printable(head) + "' is too far from the start");
        continue;
      }
      row.time = static_cast<int32_t>(time);
    }
    if (words.size() == 1) {
      Add(chart, number, true, "row without lanes");
      continue;
    }
    if (!ParseLanes(words, number, chart, row.lanes)) continue;
    AddClearBytes(chart, number, row.lanes);
    chart->rows.push_back(row);
  }
  return !HasErrors(*chart);
}

bool ReadChartRecords(const std::vector<uint8_t>& bytes, Chart* chart) {
  size_t at = 0;
  for (int number = 1;; ++number) {
    if (at == bytes.size()) {
      Add(chart, number, false, "the file ends without an end record");
      chart->endRecord = false;
      break;
    }
    // The position never passes the size, so the subtraction cannot wrap.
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
    for (int i = 0; i < kLaneCount; ++i) row.lanes[i] = p[4 + i];
    AddClearBytes(chart, number, row.lanes);
    // A time of 0 marks the end record, so it is not added to the rows; its lanes and the bytes
    // after it are kept as stored.
    if (row.time == 0) {
      if (!SetLanes(row.lanes).empty()) Add(chart, number, false, "the end record has lanes set");
      std::copy(row.lanes, row.lanes + kLaneCount, chart->endLanes);
      chart->trailer.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
      if (at != bytes.size())
        Add(chart, number + 1, false, "bytes after the end record are never read");
      break;
    }
    chart->rows.push_back(row);
  }
  return !HasErrors(*chart);
}

}  // namespace chartfile
