/*
 * Scans the songs folders given, prints what the scan kept on stdout and what it complained about
 * on stderr, and turns the count of songs left out into the exit status.
 */
#include "library_command.h"

#include <cstdio>
#include <filesystem>

#include "command_line.h"
#include "input_file.h"
#include "library/song_library.h"

int LibraryCommand(const std::vector<std::string>& args) {
  constexpr char kTool[] = "lumaroc-chart";
  if (args.size() < 2) return UsageError(kTool, "library takes one or more songs folders");
  std::vector<std::filesystem::path> folders;
  for (size_t i = 1; i < args.size(); ++i) {
    // Each folder is checked before the scan starts, so one bad folder ends the command with no
    // song printed.
    const std::string problem = InputFolderProblem(args[i]);
    if (!problem.empty()) return Failure(kTool, problem);
    folders.push_back(args[i]);
  }
  // No data folder: the index lives in memory, and nothing is written anywhere.
  LibraryScan scan;
  std::string error;
  if (!ScanLibrary(folders, {}, &scan, &error)) return Failure(kTool, error);
  for (const LibrarySong& song : scan.songs) {
    std::printf("%s/%s: %s%s%s\n", song.pack.c_str(), song.folder.c_str(), song.title.c_str(),
                song.artist.empty() ? "" : " / ", song.artist.c_str());
    for (const LibraryChart& chart : song.charts)
      std::printf("  %s %d: %d of %d rows\n", chart.facts.difficulty.c_str(), chart.facts.meter, chart.facts.rowsKept,
                  chart.facts.rowsTotal);
  }
  for (const LibraryProblem& problem : scan.problems) std::fprintf(stderr, "%s\n", ProblemLine(problem).c_str());
  const std::string report = LibraryReport(scan);
  // The + 1 keeps the report's own line feed, as the format adds none.
  std::fprintf(stderr, "%s: %s", kTool, report.substr(0, report.find('\n') + 1).c_str());
  // Problems alone do not fail the command.
  return scan.songsLeftOut > 0 ? 1 : 0;
}
