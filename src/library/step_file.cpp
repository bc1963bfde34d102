#include "library/step_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "library/chart_lint.h"
#include "os/number_text.h"
#include "os/utf.h"

namespace stepchart {
namespace {

// A file of this many measures or note rows is no song: the import gives up rather than run long.
constexpr size_t kMaxMeasures = 100000;
constexpr size_t kMaxCandidateRows = 200000;
// Beats in the file are written with three decimals; a stop "at" a row's beat is within this.
constexpr double kSameBeat = 1e-3;

struct Tag {
  std::string name, value;
  int line = 0;
};

std::string Trim(const std::string& s) {
  const size_t start = s.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  return s.substr(start, s.find_last_not_of(" \t\r\n") - start + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The text without its // comments.
std::string WithoutComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      if (i == text.size()) break;
    }
    out += text[i];
  }
  return out;
}

// Every #NAME:VALUE; of the text. A value missing its ';' ends where a line starts with '#'.
std::vector<Tag> Tags(const std::string& text) {
  std::vector<Tag> tags;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '#') {
      line += text[i] == '\n';
      ++i;
      continue;
    }
    Tag tag;
    tag.line = line;
    size_t colon = i + 1;
    while (colon < text.size() && text[colon] != ':' && text[colon] != ';' && text[colon] != '\n') ++colon;
    if (colon == text.size() || text[colon] != ':') {
      i = colon;
      continue;
    }
    tag.name = Upper(Trim(text.substr(i + 1, colon - i - 1)));
    size_t end = colon + 1;
    for (; end < text.size() && text[end] != ';'; ++end) {
      if (text[end] != '\n') continue;
      size_t next = end + 1;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r')) ++next;
      if (next < text.size() && text[next] == '#') break;
    }
    tag.value = text.substr(colon + 1, end - colon - 1);
    for (size_t k = i; k < end; ++k) line += text[k] == '\n';
    tags.push_back(tag);
    i = end + (end < text.size() && text[end] == ';');
  }
  return tags;
}

// A number of the file's timing: far beyond any song's beats and seconds is no song's.
bool ParseNumber(const std::string& text, double* out) {
  return ParseDecimalNumber(Trim(text), -1e7, 1e7, *out);
}

// "beat=value,beat=value": false with *error naming the tag and the pair.
bool ParsePairs(const Tag& tag, std::vector<std::pair<double, double>>* pairs, std::string* error) {
  pairs->clear();
  size_t start = 0;
  const std::string& v = tag.value;
  while (start <= v.size()) {
    size_t comma = v.find(',', start);
    if (comma == std::string::npos) comma = v.size();
    const std::string item = Trim(v.substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    double beat = 0, value = 0;
    if (equals == std::string::npos || !ParseNumber(item.substr(0, equals), &beat) ||
        !ParseNumber(item.substr(equals + 1), &value)) {
      *error = "line " + std::to_string(tag.line) + ": #" + tag.name + ": '" + Printable(item) +
               "' is not BEAT=VALUE";
      return false;
    }
    if (pairs->size() >= 100000) {
      *error = "line " + std::to_string(tag.line) + ": #" + tag.name + ": too many changes";
      return false;
    }
    pairs->emplace_back(beat, value);
  }
  return true;
}

// Reads a timing tag into timing; true when the tag is not one.
bool ReadTiming(const Tag& tag, Timing* timing, std::string* error) {
  const char* bad = nullptr;
  std::vector<std::pair<double, double>>* list = nullptr;
  if (tag.name == "OFFSET") {
    if (!ParseNumber(tag.value, &timing->offset)) {
      *error = "line " + std::to_string(tag.line) + ": #OFFSET: '" + Printable(Trim(tag.value)) + "' is not a number";
      return false;
    }
    return true;
  }
  if (tag.name == "BPMS") list = &timing->bpms, bad = "a BPM of 0 or below";
  else if (tag.name == "STOPS" || tag.name == "FREEZES") list = &timing->stops, bad = "a negative stop";
  else if (tag.name == "DELAYS") list = &timing->delays, bad = "a negative delay";
  else if (tag.name == "WARPS") list = &timing->warps, bad = "a negative warp";
  else if (tag.name == "FAKES") list = &timing->fakes, bad = "a negative fake span";
  else return true;
  if (!ParsePairs(tag, list, error)) return false;
  for (const auto& [beat, value] : *list) {
    if (list == &timing->bpms ? value > 0 : value >= 0) continue;
    char what[200];
    std::snprintf(what, sizeof what,
                  "line %d: #%s has %s at beat %.3f, which the import does not honour (such files "
                  "jump over time: #WARPS says the same in a form it reads)",
                  tag.line, tag.name.c_str(), bad, beat);
    *error = what;
    return false;
  }
  return true;
}

// Seconds of music from beat 0 to beat b, after the offset: the BPM segments outside the warps,
// the stops before b (a stop holds the song after the notes of its own beat) and the delays up
// to b (a delay holds it before them).
double Seconds(const Timing& timing, const std::vector<std::pair<double, double>>& bpms, double b) {
  std::vector<double> cuts = {0, b};
  for (const auto& [beat, bpm] : bpms) cuts.push_back(beat);
  for (const auto& [beat, length] : timing.warps) {
    cuts.push_back(beat);
    cuts.push_back(beat + length);
  }
  std::sort(cuts.begin(), cuts.end());
  double seconds = -timing.offset;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double from = std::max(0.0, cuts[i]), to = std::min(b, cuts[i + 1]);
    if (to <= from) continue;
    const double mid = (from + to) / 2;
    bool warped = false;
    for (const auto& [beat, length] : timing.warps) warped |= mid >= beat && mid < beat + length;
    if (warped) continue;
    double bpm = bpms.front().second;
    for (const auto& [beat, value] : bpms)
      if (beat <= mid) bpm = value;
    seconds += (to - from) * 60.0 / bpm;
  }
  for (const auto& [beat, length] : timing.stops)
    if (beat < b - kSameBeat && beat >= 0) seconds += length;
  for (const auto& [beat, length] : timing.delays)
    if (beat < b + kSameBeat && beat >= 0) seconds += length;
  return seconds;
}

bool InSpan(const std::vector<std::pair<double, double>>& spans, double b) {
  for (const auto& [beat, length] : spans)
    if (b >= beat - kSameBeat && b < beat + length - kSameBeat) return true;
  return false;
}

// Where a row is, as an author finds it in an editor: measures from 1, beats 1-4 within one.
std::string Where(size_t measure, double beatInMeasure, long frame) {
  return "measure " + std::to_string(measure + 1) + ", beat " + BeatText(beatInMeasure + 1) + " (frame " +
         std::to_string(frame) + ")";
}

// The charts' own lines from a .sm #NOTES value: type, description, difficulty, meter, radar, notes.
bool ReadSmNotes(const Tag& tag, const Timing& timing, StepFile* file) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (int k = 0; k < 5; ++k) {
    const size_t colon = tag.value.find(':', start);
    if (colon == std::string::npos) return false;
    fields.push_back(Trim(tag.value.substr(start, colon - start)));
    start = colon + 1;
  }
  StepChart chart;
  chart.stepsType = fields[0];
  chart.description = fields[1];
  chart.difficulty = fields[2];
  chart.meter = fields[3];
  chart.notes = tag.value.substr(start);
  chart.timing = timing;
  chart.line = tag.line;
  file->charts.push_back(chart);
  return true;
}

struct Counts {
  int tails = 0, mines = 0, fakes = 0, lifts = 0, other = 0;
};

}  // namespace

std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : Trim(s)) out += (static_cast<unsigned char>(c) < 0x20 || c == '\t' || c == '#') ? ' ' : c;
  return out;
}

std::string BeatText(double beat) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", beat);
  return text;
}

bool ParseStepFile(const std::string& text, bool ssc, StepFile* file, std::string* error) {
  Timing song;
  bool inChart = false;  // .ssc: the tags after #NOTEDATA belong to its chart
  for (const Tag& tag : Tags(WithoutComments(text))) {
    if (tag.name == "TITLE" && !inChart) file->title = OneLine(tag.value);
    else if (tag.name == "MUSIC" && !inChart) file->music = OneLine(tag.value);
    else if (tag.name == "ARTIST" && !inChart) file->artist = OneLine(tag.value);
    if (!ssc) {
      if (!ReadTiming(tag, &song, error)) return false;
      if (tag.name == "NOTES" && !ReadSmNotes(tag, song, file)) {
        *error = "line " + std::to_string(tag.line) + ": #NOTES needs six fields separated by ':'";
        return false;
      }
      continue;
    }
    if (tag.name == "NOTEDATA") {
      inChart = true;
      StepChart chart;
      chart.line = tag.line;
      file->charts.push_back(chart);
      continue;
    }
    if (!inChart) {
      if (!ReadTiming(tag, &song, error)) return false;
      continue;
    }
    StepChart& chart = file->charts.back();
    if (tag.name == "STEPSTYPE") chart.stepsType = Trim(tag.value);
    else if (tag.name == "DESCRIPTION") chart.description = Trim(tag.value);
    else if (tag.name == "DIFFICULTY") chart.difficulty = Trim(tag.value);
    else if (tag.name == "METER") chart.meter = Trim(tag.value);
    else if (tag.name == "NOTES" || tag.name == "NOTES2") chart.notes = tag.value;
    else if (!ReadTiming(tag, &chart.timing, error)) return false;
  }
  // A .ssc chart takes the song's timing, then its own tags in place of the song's.
  if (ssc) {
    Timing empty;
    for (StepChart& chart : file->charts) {
      Timing own = chart.timing;
      chart.timing = song;
      if (own.offset != empty.offset) chart.timing.offset = own.offset;
      if (!own.bpms.empty()) chart.timing.bpms = own.bpms;
      if (!own.stops.empty()) chart.timing.stops = own.stops;
      if (!own.delays.empty()) chart.timing.delays = own.delays;
      if (!own.warps.empty()) chart.timing.warps = own.warps;
      if (!own.fakes.empty()) chart.timing.fakes = own.fakes;
    }
  }
  if (file->charts.empty()) {
    *error = std::string("no charts: not a ") + (ssc ? ".ssc" : ".sm") + " file, or one without #NOTES";
    return false;
  }
  return true;
}

std::string ListCharts(const StepFile& file) {
  std::string out;
  for (size_t i = 0; i < file.charts.size(); ++i) {
    const StepChart& c = file.charts[i];
    out += std::to_string(i + 1) + "\t" + OneLine(c.stepsType) + "\t" + OneLine(c.difficulty) + "\t" +
           OneLine(c.meter) + "\t" + OneLine(c.description) + "\n";
  }
  return out;
}

bool ReadChartRows(const StepFile& file, const ImportOptions& options, StepRows* out, std::string* error) {
  // The chart: by number, else by difficulty among the single charts, else the only single chart.
  const StepChart* chosen = nullptr;
  int singles = 0;
  for (size_t i = 0; i < file.charts.size(); ++i) {
    const StepChart& c = file.charts[i];
    if (options.chart > 0) {
      if (static_cast<size_t>(options.chart) == i + 1) chosen = &c;
      continue;
    }
    if (Upper(c.stepsType) != "DANCE-SINGLE") continue;
    if (!options.difficulty.empty() && Upper(c.difficulty) != Upper(options.difficulty)) continue;
    ++singles;
    if (!chosen) chosen = &c;
  }
  if (options.chart > 0 && !chosen) {
    *error = "there is no chart " + std::to_string(options.chart) + " (the file has " +
             std::to_string(file.charts.size()) + ")";
    return false;
  }
  if (!chosen || singles > 1) {
    *error = std::to_string(singles) + " four-panel single (dance-single) charts" +
             (options.difficulty.empty() ? "" : " of difficulty " + Printable(options.difficulty)) +
             ": --chart N or --difficulty NAME chooses one (list shows them)";
    return false;
  }
  if (Upper(chosen->stepsType) != "DANCE-SINGLE") {
    *error = "chart " + std::to_string(options.chart) + " is " + Printable(OneLine(chosen->stepsType)) +
             ", not a four-panel single chart (dance-single)";
    return false;
  }
  const Timing& timing = chosen->timing;
  std::vector<std::pair<double, double>> bpms = timing.bpms;
  std::stable_sort(bpms.begin(), bpms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (bpms.empty()) {
    *error = "the chart has no #BPMS";
    return false;
  }

  // Columns left, down, up, right; their lanes among the game's directions.
  const int kColumnLane[4] = {2, 1, 0, 3};
  const int laneBase = options.keys ? 4 : 0;
  chartfile::Chart kept;
  Counts counts;
  size_t measure = 0;
  size_t candidates = 0;
  size_t start = 0;
  bool full = false;  // the table's rows are all taken
  const std::string& notes = chosen->notes;
  auto say = [&](const std::string& what) { out->messages.push_back(what); };
  while (start <= notes.size() && !full) {
    size_t comma = notes.find(',', start);
    if (comma == std::string::npos) comma = notes.size();
    std::vector<std::string> lines;
    size_t at = start;
    while (at < comma) {
      size_t end = notes.find('\n', at);
      if (end == std::string::npos || end > comma) end = comma;
      const std::string line = Trim(notes.substr(at, end - at));
      if (!line.empty()) lines.push_back(line);
      at = end + 1;
    }
    start = comma + 1;
    if (lines.empty() && comma == notes.size()) break;
    if (++measure > kMaxMeasures) {
      *error = "more than " + std::to_string(kMaxMeasures) + " measures";
      return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const double inMeasure = 4.0 * static_cast<double>(i) / static_cast<double>(lines.size());
      const double beat = 4.0 * static_cast<double>(measure - 1) + inMeasure;
      if (line.size() != 4) {
        *error = "measure " + std::to_string(measure) + ", beat " + BeatText(inMeasure + 1) + ": a row of " +
                 std::to_string(line.size()) + " columns, where a single chart has 4";
        return false;
      }
      std::vector<int> lanes;
      for (int column = 0; column < 4; ++column) {
        switch (line[column]) {
          case '0': break;
          case '1': case '2': case '4': lanes.push_back(laneBase + kColumnLane[column]); break;
          case '3': ++counts.tails; break;
          case 'M': case 'm': ++counts.mines; break;
          case 'F': case 'f': ++counts.fakes; break;
          case 'L': case 'l': ++counts.lifts; break;
          default: ++counts.other; break;
        }
      }
      if (lanes.empty()) continue;
      if (InSpan(timing.warps, beat) || InSpan(timing.fakes, beat)) {
        counts.fakes += static_cast<int>(lanes.size());
        continue;
      }
      if (++candidates > kMaxCandidateRows) {
        *error = "more than " + std::to_string(kMaxCandidateRows) + " note rows";
        return false;
      }
      const double frameTime = std::round(Seconds(timing, bpms, beat) * 60.0);
      const long frame = static_cast<long>(std::max(-1e8, std::min(1e8, frameTime)));
      const std::string where = Where(measure - 1, inMeasure, frame);
      if (lanes.size() > 2) {
        say(where + ": " + std::to_string(lanes.size()) + " notes in one row, the game holds two; left out");
        continue;
      }
      if (kept.rows.size() == static_cast<size_t>(kMaxNoteRows)) {
        say(where + ": past the " + std::to_string(kMaxNoteRows) + " rows a chart holds; this and later rows left out");
        full = true;
        break;
      }
      if (frame == 0 || (kept.rows.empty() && frame < kEarliestRowTime)) {
        say(where + (frame == 0 ? ": a row at frame 0 would end the chart" : ": before the earliest row time " +
                                                                             std::to_string(kEarliestRowTime)) +
            "; left out");
        continue;
      }
      // The lint of the rows the new one can clash with (the previous row, and those of its
      // directions within the gap a press looks ahead) decides whether the game can play it.
      chartfile::Chart trial;
      for (size_t k = kept.rows.size(); k-- > 0;) {
        if (frame - kept.rows[k].time > 2 * chartfile::kMinSameDirectionGap && k + 1 < kept.rows.size()) break;
        trial.rows.insert(trial.rows.begin(), kept.rows[k]);
      }
      chartfile::Row row;
      row.line = -1;
      row.time = static_cast<int32_t>(frame);
      for (int lane : lanes) row.lanes[lane] = 1;
      trial.rows.push_back(row);
      chartfile::LintChart(&trial);
      std::string refused;
      for (const chartfile::Finding& f : trial.findings)
        if (f.error && f.line == -1 && refused.empty()) refused = f.what;
      if (!refused.empty()) {
        say(where + ": " + refused + "; left out");
        continue;
      }
      row.line = static_cast<int>(kept.rows.size());
      kept.rows.push_back(row);
      out->rows.push_back(StepRow{static_cast<int32_t>(frame), lanes, measure, inMeasure});
    }
  }
  std::string leftOut;
  auto note = [&](int n, const char* one, const char* many) {
    if (n > 0) leftOut += (leftOut.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
  };
  note(counts.tails, "hold end", "hold ends");
  note(counts.mines, "mine", "mines");
  note(counts.fakes, "fake", "fakes");
  note(counts.lifts, "lift", "lifts");
  note(counts.other, "note of a kind the game has none of", "notes of kinds the game has none of");
  if (counts.tails > 0) leftOut += " (a hold is played as a tap at its head)";
  if (!leftOut.empty()) say("left out: " + leftOut);
  if (kept.rows.empty()) say("no row of the chart could be kept");

  out->chart = chosen;
  return true;
}

}  // namespace stepchart
