#include "library/chart_file_facts.h"

#include <cctype>
#include <algorithm>

#include "library/outside_text.h"
#include "library/step_file.h"
#include "os/number_text.h"

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The reader's messages start "line N: " where they have a line: the problem takes it apart.
LibraryProblem ReaderProblem(const std::string& error, int fallbackLine, const std::string& after) {
  LibraryProblem problem{"", fallbackLine, error + after};
  if (error.rfind("line ", 0) == 0) {
    const size_t colon = error.find(": ");
    long line = 0;
    if (colon != std::string::npos && ParseWholeNumber(error.substr(5, colon - 5), 1L, 1L << 30, line)) {
      problem.line = static_cast<int>(line);
      problem.reason = error.substr(colon + 2) + after;
    }
  }
  return problem;
}

// Note rows of a single chart: those with a tap, or the head of a hold or a roll, in any column.
int NoteRows(const std::string& notes) {
  int rows = 0;
  for (size_t at = 0; at < notes.size();) {
    size_t end = notes.find_first_of("\n,", at);
    if (end == std::string::npos) end = notes.size();
    bool note = false;
    for (size_t i = at; i < end; ++i) note |= notes[i] == '1' || notes[i] == '2' || notes[i] == '4';
    rows += note;
    at = end + 1;
  }
  return rows;
}

// Whether the text ends inside a tag: its last '#' tag has no ';' after it (the file was cut).
bool EndsInsideTag(const std::string& text) {
  const size_t lastTag = text.rfind('#');
  if (lastTag == std::string::npos) return false;
  const size_t close = text.find(';', lastTag);
  if (close != std::string::npos) return false;
  // A '#' inside a // comment at the end is no tag.
  const size_t lineStart = text.rfind('\n', lastTag);
  const size_t comment = text.find("//", lineStart == std::string::npos ? 0 : lineStart);
  return comment == std::string::npos || comment > lastTag;
}

}  // namespace

ChartFileFacts ReadChartFileFacts(const std::string& bytes, bool ssc) {
  ChartFileFacts facts;
  facts.hash = Sha256Of(bytes.data(), bytes.size());
  if (bytes.find('\0') != std::string::npos) {
    facts.problems.push_back({"", 0, "a binary file (it holds zero bytes), not a chart file; left out"});
    return facts;
  }
  stepchart::StepFile file;
  std::string error;
  if (!stepchart::ParseStepFile(bytes, ssc, &file, &error)) {
    facts.problems.push_back(ReaderProblem(error, 0, "; left out"));
    return facts;
  }
  facts.title = OutsideText(file.title);
  facts.artist = OutsideText(file.artist);
  facts.music = OutsideText(file.music);
  // The preview where the file gives a usable one; else the game chooses its own span.
  double start = 0, length = 0;
  if (ParseDecimalNumber(file.sampleStart, 0.0, 900.0, start) && ParseDecimalNumber(file.sampleLength, 0.001, 900.0, length)) {
    facts.previewStart = start;
    facts.previewLength = length;
  }
  // A file cut short loses the chart it ends in: its rows stop wherever the cut fell.
  size_t charts = file.charts.size();
  if (EndsInsideTag(bytes)) {
    facts.problems.push_back({"", file.charts.back().line, "the file ends inside this chart (cut short?); the chart is left out"});
    --charts;
    facts.chartsLeftOut += Upper(file.charts.back().stepsType) == "DANCE-SINGLE";
  }
  int position = 0;
  for (size_t i = 0; i < charts; ++i) {
    const stepchart::StepChart& chart = file.charts[i];
    if (Upper(chart.stepsType) != "DANCE-SINGLE") continue;
    ChartFacts kept;
    kept.position = ++position;
    kept.difficulty = OutsideText(stepchart::OneLine(chart.difficulty));
    long meter = 0;
    kept.meter = ParseWholeNumber(stepchart::OneLine(chart.meter), 0L, 1000000L, meter) ? static_cast<int>(meter) : 0;
    stepchart::ImportOptions options;
    options.chart = static_cast<int>(i) + 1;
    options.mostRows = kMaxLibraryNoteRows;  // as the play reads it
    stepchart::StepRows rows;
    if (!stepchart::ReadChartRows(file, options, &rows, &error)) {
      facts.problems.push_back(ReaderProblem(error, chart.line, "; the chart is left out"));
      ++facts.chartsLeftOut;
      continue;
    }
    if (rows.rows.empty()) {
      facts.problems.push_back({"", chart.line, "no row of this chart can be played; left out"});
      ++facts.chartsLeftOut;
      continue;
    }
    kept.rowsKept = static_cast<int>(rows.rows.size());
    kept.rowsTotal = std::max(kept.rowsKept, NoteRows(chart.notes));
    facts.charts.push_back(kept);
  }
  if (position == 0 && facts.chartsLeftOut == 0) facts.problems.push_back({"", 0, "no dance-single chart; left out"});
  return facts;
}
