// The rows of a chart of a StepMania file at the game's frames: the chart chosen, its measures
// read row by row onto the beat grid, and each row kept when the game can play it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "library/chart_lint.h"
#include "library/step_file.h"
#include "library/step_timing.h"
#include "os/utf.h"

namespace stepchart {
namespace {

// A file of this many measures or note rows is no song: the import gives up rather than run long.
constexpr size_t kMaxMeasures = 100000;
constexpr size_t kMaxCandidateRows = 200000;
constexpr int64_t kRowsPerMeasure = 4 * kRowsPerBeat;
// A time within this many frames of a half is that half: seconds summed in binary fractions
// land a hair beside the decimal times authors write (22.425 s is 1345.4999... frames).
constexpr double kHalfFrameSlack = 1e-6;
// Columns left, down, up, right; their lanes among the game's directions.
constexpr int kColumnLane[4] = {2, 1, 0, 3};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The chart the options choose: by number, else by difficulty among the single charts, else the
// only single chart.
const StepChart* ChooseChart(const StepFile& file, const ImportOptions& options, std::string* error) {
  const StepChart* chosen = nullptr;
  int singles = 0;
  // What the file holds instead, for the message when nothing fits: the other kinds of chart,
  // and the difficulties of the single charts; the first few names of each, "..." for more.
  constexpr size_t kNamesListed = 8;
  std::vector<std::string> kinds, difficulties;
  auto addName = [](std::vector<std::string>& names, const std::string& name) {
    const std::string one = OneLine(name);
    const std::string shown = one.empty() ? "(none named)" : Printable(one);
    if (std::find(names.begin(), names.end(), shown) != names.end()) return;
    if (names.size() < kNamesListed) names.push_back(shown);
    else if (names.size() == kNamesListed) names.push_back("...");
  };
  for (size_t i = 0; i < file.charts.size(); ++i) {
    const StepChart& c = file.charts[i];
    if (options.chart > 0) {
      if (static_cast<size_t>(options.chart) == i + 1) chosen = &c;
      continue;
    }
    if (Upper(c.stepsType) != "DANCE-SINGLE") {
      addName(kinds, c.stepsType);
      continue;
    }
    addName(difficulties, c.difficulty);
    if (!options.difficulty.empty() && Upper(c.difficulty) != Upper(options.difficulty)) continue;
    ++singles;
    if (!chosen) chosen = &c;
  }
  auto listed = [](const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
  };
  if (options.chart > 0 && !chosen) {
    *error = "there is no chart " + std::to_string(options.chart) + " (the file has " +
             std::to_string(file.charts.size()) + ")";
    return nullptr;
  }
  if (!chosen && difficulties.empty()) {
    *error = "no chart to import: the game plays four-panel single (dance-single) charts, and the file's "
             "charts are all of other kinds (" + listed(kinds) + ")";
    return nullptr;
  }
  if (!chosen) {
    *error = "no four-panel single (dance-single) chart of difficulty " + Printable(options.difficulty) +
             ": the file's single charts are " + listed(difficulties) + " (list shows them)";
    return nullptr;
  }
  if (singles > 1) {
    *error = std::to_string(singles) + " four-panel single (dance-single) charts" +
             (options.difficulty.empty() ? "" : " of difficulty " + Printable(options.difficulty)) +
             ": --chart N or --difficulty NAME chooses one (list shows them)";
    return nullptr;
  }
  if (Upper(chosen->stepsType) != "DANCE-SINGLE") {
    *error = "chart " + std::to_string(options.chart) + " is " + Printable(OneLine(chosen->stepsType)) +
             ", not a four-panel single chart (dance-single)";
    return nullptr;
  }
  if (!chosen->refused.empty()) {
    *error = chosen->refused;
    return nullptr;
  }
  if (chosen->timing.bpms.empty()) {
    *error = "the chart has no #BPMS";
    return nullptr;
  }
  return chosen;
}

// Frames at 60 a second, to the nearest, an exact half away from zero.
double Frames(double seconds) {
  const double frames = seconds * 60.0;
  return std::round(frames + std::copysign(kHalfFrameSlack, frames));
}

// A row's four columns, a keysound's [index] after a note read past; false for any other count.
bool Columns(const std::string& line, char columns[4]) {
  int count = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '[') {
      const size_t close = line.find(']', i);
      if (close == std::string::npos) return false;
      i = close;
      continue;
    }
    if (count == 4) return false;
    columns[count++] = line[i];
  }
  return count == 4;
}

struct Counts {
  int tails = 0, mines = 0, fakes = 0, lifts = 0, other = 0;
};

// The rows of one chart, kept as the game can play them.
class RowReader {
 public:
  RowReader(const StepChart& chart, const ImportOptions& options, StepRows* out)
      : timing_(chart.timing), laneBase_(options.keys ? 4 : 0), mostRows_(options.mostRows), out_(out) {}

  // The note data, measure by measure; false with *error when it is no single chart's.
  bool Read(const std::string& notes, std::string* error);
  // What was counted and left out, and whether anything was kept.
  void Summarise();

 private:
  // One row of the grid (a measure's rows that share it are one, later columns over earlier);
  // false with *error when the chart has more rows than any song.
  bool Row(int64_t row, size_t measure, const char columns[4], std::string* error);
  void Say(const std::string& what) { out_->messages.push_back(what); }

  StepTiming timing_;
  int laneBase_;
  int mostRows_;
  StepRows* out_;
  chartfile::Chart kept_;
  Counts counts_;
  size_t candidates_ = 0;
  bool full_ = false;  // the table's rows are all taken
};

// Where a row is, as an author finds it in an editor: measures from 1, beats 1-4 within one.
std::string Where(size_t measure, double beatInMeasure) {
  return "measure " + std::to_string(measure) + ", beat " + BeatText(beatInMeasure + 1);
}

bool RowReader::Read(const std::string& notes, std::string* error) {
  size_t measure = 0;
  size_t start = 0;
  std::vector<std::string> lines;
  while (start <= notes.size() && !full_) {
    size_t comma = notes.find(',', start);
    if (comma == std::string::npos) comma = notes.size();
    lines.clear();
    for (size_t at = start; at < comma;) {
      // The line's end within the measure: a search past the comma would make a file of many
      // measures on one line cost its length squared.
      const void* newline = std::memchr(notes.data() + at, '\n', comma - at);
      const size_t end = newline ? static_cast<size_t>(static_cast<const char*>(newline) - notes.data()) : comma;
      const size_t first = notes.find_first_not_of(" \t\r", at);
      if (first < end) {
        const size_t last = notes.find_last_not_of(" \t\r", end - 1);
        lines.push_back(notes.substr(first, last - first + 1));
      }
      at = end + 1;
    }
    start = comma + 1;
    if (lines.empty()) continue;  // nothing between two commas is no measure
    if (++measure > kMaxMeasures) {
      *error = "more than " + std::to_string(kMaxMeasures) + " measures";
      return false;
    }
    const int64_t count = static_cast<int64_t>(lines.size());
    const int64_t measureRow = static_cast<int64_t>(measure - 1) * kRowsPerMeasure;
    char merged[4] = {'0', '0', '0', '0'};
    int64_t pending = -1;  // the grid row merged holds, within the measure
    for (int64_t i = 0; i < count && !full_; ++i) {
      // Row i of count at the nearest grid row: 192 * i / count, a half rounded up.
      const int64_t row = (2 * kRowsPerMeasure * i + count) / (2 * count);
      char columns[4];
      if (!Columns(lines[static_cast<size_t>(i)], columns)) {
        *error = Where(measure, static_cast<double>(row) / kRowsPerBeat) + ": a row of " +
                 std::to_string(lines[static_cast<size_t>(i)].size()) + " columns, where a single chart has 4";
        return false;
      }
      if (row != pending && pending >= 0 && !Row(measureRow + pending, measure, merged, error)) return false;
      if (row != pending) std::fill(merged, merged + 4, '0');
      pending = row;
      for (int c = 0; c < 4; ++c)
        if (columns[c] != '0') merged[c] = columns[c];
    }
    if (pending >= 0 && !full_ && !Row(measureRow + pending, measure, merged, error)) return false;
  }
  return true;
}

bool RowReader::Row(int64_t row, size_t measure, const char columns[4], std::string* error) {
  std::vector<int> lanes;
  for (int column = 0; column < 4; ++column) {
    switch (columns[column]) {
      case '0': break;
      case '1': case '2': case '4': lanes.push_back(laneBase_ + kColumnLane[column]); break;
      case '3': ++counts_.tails; break;
      case 'M': case 'm': ++counts_.mines; break;
      case 'F': case 'f': ++counts_.fakes; break;
      case 'L': case 'l': ++counts_.lifts; break;
      default: ++counts_.other; break;
    }
  }
  if (lanes.empty()) return true;
  if (!timing_.Judged(row)) {
    counts_.fakes += static_cast<int>(lanes.size());
    return true;
  }
  if (++candidates_ > kMaxCandidateRows) {
    *error = "more than " + std::to_string(kMaxCandidateRows) + " note rows";
    return false;
  }
  const double inMeasure = static_cast<double>(row % kRowsPerMeasure) / kRowsPerBeat;
  const double seconds = timing_.Seconds(row);
  const double frameTime = Frames(seconds);
  if (!std::isfinite(frameTime) || frameTime < std::numeric_limits<int32_t>::min() ||
      frameTime > std::numeric_limits<int32_t>::max()) {
    char when[64];
    std::snprintf(when, sizeof when, "%.6g", seconds);
    Say(Where(measure, inMeasure) + ": at " + when + " s, beyond the frames a chart's row can have; left out");
    return true;
  }
  const int32_t frame = static_cast<int32_t>(frameTime);
  const std::string where = Where(measure, inMeasure) + " (frame " + std::to_string(frame) + ")";
  if (lanes.size() > 2) {
    Say(where + ": " + std::to_string(lanes.size()) + " notes in one row, the game holds two; left out");
    return true;
  }
  if (kept_.rows.size() == static_cast<size_t>(mostRows_)) {
    Say(where + ": past the " + std::to_string(mostRows_) + " rows a chart holds; this and later rows left out");
    full_ = true;
    return true;
  }
  if (frame == 0 || (kept_.rows.empty() && frame < kEarliestRowTime)) {
    Say(where + (frame == 0 ? ": a row at frame 0 would end the chart"
                            : ": before the earliest row time " + std::to_string(kEarliestRowTime)) +
        "; left out");
    return true;
  }
  // The lint of the rows the new one can clash with (the previous row, and those of its
  // directions within the gap a press looks ahead) decides whether the game can play it.
  chartfile::Chart trial;
  for (size_t k = kept_.rows.size(); k-- > 0;) {
    if (frame - kept_.rows[k].time > 2 * chartfile::kMinSameDirectionGap && k + 1 < kept_.rows.size()) break;
    trial.rows.insert(trial.rows.begin(), kept_.rows[k]);
  }
  chartfile::Row candidate;
  candidate.line = -1;
  candidate.time = frame;
  for (int lane : lanes) candidate.lanes[lane] = 1;
  trial.rows.push_back(candidate);
  chartfile::LintChart(&trial, [this](int line) {
    const StepRow& earlier = out_->rows[static_cast<size_t>(line)];
    return "the row at " + Where(earlier.measure, earlier.beatInMeasure) + " (frame " +
           std::to_string(earlier.frame) + ")";
  });
  for (const chartfile::Finding& f : trial.findings) {
    if (!f.error || f.line != -1) continue;
    Say(where + ": " + f.what + "; left out");
    return true;
  }
  candidate.line = static_cast<int>(kept_.rows.size());
  kept_.rows.push_back(candidate);
  out_->rows.push_back(StepRow{frame, lanes, measure, inMeasure});
  return true;
}

void RowReader::Summarise() {
  std::string leftOut;
  auto note = [&](int n, const char* one, const char* many) {
    if (n > 0) leftOut += (leftOut.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
  };
  note(counts_.tails, "hold end", "hold ends");
  note(counts_.mines, "mine", "mines");
  note(counts_.fakes, "fake", "fakes");
  note(counts_.lifts, "lift", "lifts");
  note(counts_.other, "note of a kind the game has none of", "notes of kinds the game has none of");
  if (counts_.tails > 0) leftOut += " (a hold is played as a tap at its head)";
  if (!leftOut.empty()) Say("left out: " + leftOut);
  if (kept_.rows.empty()) Say("no row of the chart could be kept");
}

}  // namespace

bool ReadChartRows(const StepFile& file, const ImportOptions& options, StepRows* out, std::string* error) {
  const StepChart* chosen = ChooseChart(file, options, error);
  if (!chosen) return false;
  RowReader reader(*chosen, options, out);
  if (!reader.Read(chosen->notes, error)) return false;
  reader.Summarise();
  out->chart = chosen;
  return true;
}

}  // namespace stepchart
