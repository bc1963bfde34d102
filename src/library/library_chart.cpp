/*
 * Turns a scanned chart back into playable rows. The file is read again and its hash compared
 * first, because the chart is known only by its place among the single charts, which holds for
 * those bytes alone.
 */
#include "library/library_chart.h"

#include <cctype>

#include "library/chart_file_facts.h"
#include "library/file_bytes.h"

namespace {

bool IsSscFile(const std::filesystem::path& path) {
  std::string extension = path.extension().u8string();
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".ssc";
}

// The chart's number among all the file's charts (from 1) of its place among the single ones.
int FileChartOf(const stepchart::StepFile& file, int position) {
  int singles = 0;
  for (size_t i = 0; i < file.charts.size(); ++i) {
    std::string type = file.charts[i].stepsType;
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (type == "DANCE-SINGLE" && ++singles == position) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace

bool ReadLibraryChartRows(const LibrarySong& song, const LibraryChart& chart, std::vector<stepchart::StepRow>* rows,
                          std::string* error) {
  std::string bytes;
  if (!ReadSmallFile(song.chartFile, kMaxChartFileBytes, &bytes, error)) return false;
  if (Sha256Of(bytes.data(), bytes.size()) != chart.identity.fileHash) {
    *error = "the chart file changed since the songs were scanned";
    return false;
  }
  stepchart::StepFile file;
  if (!stepchart::ParseStepFile(bytes, IsSscFile(song.chartFile), &file, error)) return false;
  stepchart::ImportOptions options;
  options.chart = FileChartOf(file, chart.identity.position);
  options.mostRows = kMaxLibraryNoteRows;
  if (options.chart == 0) {
    *error = "the file has no single chart " + std::to_string(chart.identity.position);
    return false;
  }
  // Milliseconds become seconds, so 9 adds 0.009. This has to come before ReadChartRows, which
  // takes the timing from file.
  file.charts[static_cast<size_t>(options.chart - 1)].timing.offset += chart.identity.syncOffsetMs / 1000.0;
  stepchart::StepRows read;
  if (!stepchart::ReadChartRows(file, options, &read, error)) return false;
  *rows = std::move(read.rows);
  return true;
}
