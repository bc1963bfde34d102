#include "library/step_file.h"

#include <cctype>
#include <cstdio>

#include "os/number_text.h"
#include "os/text_trim.h"
#include "os/utf.h"

namespace stepchart {
namespace {

// The #VERSION from which a .ssc chart's own timing counts; below it the song's holds.
constexpr double kChartTimingVersion = 0.7;
// Beats and seconds far beyond any song's are no song's; a value may be larger (a BPM far above
// kWarpBpm is the format's way to write a warp).
constexpr double kMaxBeat = 1e7;
constexpr double kMaxValue = 1e300;

struct Tag {
  std::string name;
  std::vector<std::string> params;  // the parts between ':', escapes made plain
  int line = 0;

  // The whole value, for a tag of one value (a ':' in it kept as written).
  std::string Value() const {
    std::string value;
    for (size_t i = 0; i < params.size(); ++i) value += (i > 0 ? ":" : "") + params[i];
    return value;
  }
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string At(int line) { return "line " + std::to_string(line) + ": "; }

// Every #NAME:VALUE; of the text, its value cut at each ':'. A // comment runs to the end of its
// line; a backslash makes the next character plain text (no ':', ';' or comment). A value
// missing its ';' ends where a line starts with '#'.
std::vector<Tag> Tags(const std::string& text) {
  const size_t n = text.size();
  auto comment = [&](size_t k) { return text[k] == '/' && k + 1 < n && text[k + 1] == '/'; };
  auto escaped = [&](size_t k) { return text[k] == '\\' && k + 1 < n; };
  std::vector<Tag> tags;
  int line = 1;
  size_t i = 0;
  while (i < n) {
    if (comment(i)) {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (text[i] != '#') {
      line += text[i] == '\n';
      ++i;
      continue;
    }
    Tag tag;
    tag.line = line;
    std::string part;
    size_t k = i + 1;
    for (; k < n && text[k] != ':' && text[k] != ';' && text[k] != '\n' && !comment(k); ++k) {
      if (escaped(k) && text[k + 1] != '\n') ++k;
      part += text[k];
    }
    if (k == n || text[k] != ':') {
      i = k;
      continue;
    }
    tag.name = Upper(Trim(part));
    part.clear();
    for (++k; k < n && text[k] != ';'; ++k) {
      if (comment(k)) {
        while (k < n && text[k] != '\n') ++k;
        if (k == n) break;
      }
      if (escaped(k)) {
        line += text[++k] == '\n';
        part += text[k];
        continue;
      }
      if (text[k] == ':') {
        tag.params.push_back(part);
        part.clear();
        continue;
      }
      if (text[k] == '\n') {
        size_t next = k + 1;
        while (next < n && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r')) ++next;
        if (next < n && text[next] == '#') break;  // the main loop counts this line's end
        ++line;
      }
      part += text[k];
    }
    tag.params.push_back(part);
    tags.push_back(std::move(tag));
    i = k + (k < n && text[k] == ';');
  }
  return tags;
}

bool ParseNumber(const std::string& text, double limit, double* out) {
  return ParseDecimalNumber(Trim(text), -limit, limit, *out);
}

// "beat=value,beat=value": false with *error naming the tag and the pair.
bool ParsePairs(const Tag& tag, std::vector<std::pair<double, double>>* pairs, std::string* error) {
  pairs->clear();
  size_t start = 0;
  const std::string v = tag.Value();
  while (start <= v.size()) {
    size_t comma = v.find(',', start);
    if (comma == std::string::npos) comma = v.size();
    const std::string item = Trim(v.substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    double beat = 0, value = 0;
    if (equals == std::string::npos || !ParseNumber(item.substr(0, equals), kMaxBeat, &beat) ||
        !ParseNumber(item.substr(equals + 1), kMaxValue, &value)) {
      *error = At(tag.line) + "#" + tag.name + ": '" + Printable(item) + "' is not BEAT=VALUE";
      return false;
    }
    if (pairs->size() >= 100000) {
      *error = At(tag.line) + "#" + tag.name + ": too many changes";
      return false;
    }
    pairs->emplace_back(beat, value);
  }
  return true;
}

// The timing tags of the song or of a .ssc chart, as far as they were given.
struct TimingTags {
  Timing timing;
  bool offsetGiven = false;
  bool bpmsGiven = false;  // a #BPMS with something in it, readable or not
  std::string refused;  // the first timing tag that cannot be honoured
};

// A timing tag read into tags, or the reason it cannot be honoured kept; false when the tag is
// not one of timing.
bool ReadTiming(const Tag& tag, TimingTags* tags) {
  Timing* timing = &tags->timing;
  std::string error;
  if (tag.name == "OFFSET") {
    tags->offsetGiven = true;
    if (!ParseNumber(tag.Value(), kMaxBeat, &timing->offset) && tags->refused.empty())
      tags->refused = At(tag.line) + "#OFFSET: '" + Printable(Trim(tag.Value())) + "' is not a number";
    return true;
  }
  const char* bad = nullptr;
  std::vector<std::pair<double, double>>* list = nullptr;
  if (tag.name == "BPMS") {
    list = &timing->bpms, bad = "a BPM of 0 or below";
    tags->bpmsGiven = !Trim(tag.Value()).empty();
  } else if (tag.name == "STOPS" || tag.name == "FREEZES") list = &timing->stops, bad = "a negative stop";
  else if (tag.name == "DELAYS") list = &timing->delays, bad = "a negative delay";
  else if (tag.name == "WARPS") list = &timing->warps, bad = "a negative warp";
  else if (tag.name == "FAKES") list = &timing->fakes, bad = "a negative fake span";
  else return false;
  if (!ParsePairs(tag, list, &error)) {
    if (tags->refused.empty()) tags->refused = error;
    return true;
  }
  for (const auto& [beat, value] : *list) {
    if (list == &timing->bpms ? value > 0 : value >= 0) continue;
    char what[200];
    std::snprintf(what, sizeof what,
                  "line %d: #%s has %s at beat %.3f, which the import does not honour (such files "
                  "jump over time: #WARPS says the same in a form it reads)",
                  tag.line, tag.name.c_str(), bad, beat);
    if (tags->refused.empty()) tags->refused = what;
    break;
  }
  return true;
}

// The five difficulty names (and Edit) for the names older files and other games use.
std::string DifficultyName(const std::string& name) {
  static const struct {
    const char* old;
    const char* name;
  } kNames[] = {
      {"BEGINNER", "Beginner"},  {"EASY", "Easy"},           {"BASIC", "Easy"},       {"LIGHT", "Easy"},
      {"MEDIUM", "Medium"},      {"ANOTHER", "Medium"},      {"TRICK", "Medium"},     {"STANDARD", "Medium"},
      {"DIFFICULT", "Medium"},   {"HARD", "Hard"},           {"MANIAC", "Hard"},      {"SSR", "Hard"},
      {"HEAVY", "Hard"},         {"CHALLENGE", "Challenge"}, {"SMANIAC", "Challenge"}, {"EXPERT", "Challenge"},
      {"ONI", "Challenge"},      {"EDIT", "Edit"},
  };
  const std::string upper = Upper(name);
  for (const auto& entry : kNames)
    if (upper == entry.old) return entry.name;
  return name;
}

// A .sm #NOTES value: type, description, difficulty, meter, radar, notes.
bool ReadSmNotes(const Tag& tag, StepFile* file) {
  if (tag.params.size() < 6) return false;
  StepChart chart;
  chart.stepsType = Trim(tag.params[0]);
  chart.description = Trim(tag.params[1]);
  chart.difficulty = DifficultyName(Trim(tag.params[2]));
  chart.meter = Trim(tag.params[3]);
  for (size_t i = 5; i < tag.params.size(); ++i) chart.notes += (i > 5 ? ":" : "") + tag.params[i];
  chart.line = tag.line;
  file->charts.push_back(std::move(chart));
  return true;
}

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
  TimingTags song;
  std::vector<TimingTags> own;  // .ssc: each chart's own timing tags
  double version = 0;
  bool versionGiven = false;
  for (const Tag& tag : Tags(text)) {
    const bool inChart = ssc && !file->charts.empty();  // .ssc: the tags after #NOTEDATA are its chart's
    if (tag.name == "TITLE" && !inChart) file->title = OneLine(tag.Value());
    else if (tag.name == "MUSIC" && !inChart) file->music = OneLine(tag.Value());
    else if (tag.name == "ARTIST" && !inChart) file->artist = OneLine(tag.Value());
    else if (tag.name == "SAMPLESTART" && !inChart) file->sampleStart = OneLine(tag.Value());
    else if (tag.name == "SAMPLELENGTH" && !inChart) file->sampleLength = OneLine(tag.Value());
    else if (tag.name == "VERSION" && !inChart) versionGiven = ParseNumber(tag.Value(), kMaxBeat, &version);
    if (!ssc) {
      if (ReadTiming(tag, &song)) continue;
      if (tag.name == "NOTES" && !ReadSmNotes(tag, file)) {
        *error = At(tag.line) + "#NOTES needs six fields separated by ':'";
        return false;
      }
      continue;
    }
    if (tag.name == "NOTEDATA") {
      StepChart chart;
      chart.line = tag.line;
      file->charts.push_back(std::move(chart));
      own.emplace_back();
      continue;
    }
    if (!inChart) {
      ReadTiming(tag, &song);
      continue;
    }
    StepChart& chart = file->charts.back();
    if (tag.name == "STEPSTYPE") chart.stepsType = Trim(tag.Value());
    else if (tag.name == "DESCRIPTION") chart.description = Trim(tag.Value());
    else if (tag.name == "DIFFICULTY") chart.difficulty = DifficultyName(Trim(tag.Value()));
    else if (tag.name == "METER") chart.meter = Trim(tag.Value());
    else if (tag.name == "NOTES" || tag.name == "NOTES2") chart.notes = tag.Value();
    else ReadTiming(tag, &own.back());
  }
  if (file->charts.empty()) {
    *error = std::string("no charts: not a ") + (ssc ? ".ssc" : ".sm") + " file, or one without #NOTES";
    return false;
  }
  // A .ssc chart with BPMs of its own takes its own timing whole (a file without #VERSION is
  // taken as a recent one); the song's offset holds where the chart gives none. Every other
  // chart takes the song's timing, wherever in the file its tags are.
  const bool chartTiming = !versionGiven || version >= kChartTimingVersion;
  size_t refused = 0;
  for (size_t i = 0; i < file->charts.size(); ++i) {
    StepChart& chart = file->charts[i];
    const TimingTags* timing = &song;
    if (ssc && chartTiming && own[i].bpmsGiven) timing = &own[i];
    chart.timing = timing->timing;
    if (timing != &song && !timing->offsetGiven) chart.timing.offset = song.timing.offset;
    chart.refused = timing->refused;
    refused += !chart.refused.empty();
  }
  if (refused == file->charts.size()) {
    *error = file->charts.front().refused;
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

}  // namespace stepchart
