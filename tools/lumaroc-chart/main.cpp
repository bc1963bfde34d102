// lumaroc-chart: compiles text charts into the game's records, dumps records back as text, lints
// either form, imports StepMania's charts and reports on songs folders.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "chart_file.h"
#include "command_line.h"
#include "input_file.h"
#include "library_command.h"
#include "core/titles_file.h"
#include "os/number_text.h"
#include "step_import.h"

namespace {

constexpr char kTool[] = "lumaroc-chart";

void PrintUsage() {
  std::fputs(
      "usage: lumaroc-chart compile IN.chart OUT.sco\n"
      "       lumaroc-chart dump IN.sco\n"
      "       lumaroc-chart lint FILE\n"
      "       lumaroc-chart import [--chart N | --difficulty NAME] [--lanes arrows|keys] FILE.sm|.ssc\n"
      "       lumaroc-chart list FILE.sm|.ssc\n"
      "       lumaroc-chart library DIR...\n"
      "Checks and makes the charts of the game's songs: a text chart (what you write), the\n"
      "records the game plays (a .sco file, as in the game's load.fds: lumaroc-pack cat takes\n"
      "one out), and StepMania's .sm and .ssc files.\n"
      "  compile          writes a text chart as the game's records, after the checks of lint\n"
      "  dump             prints records as a text chart that compile turns back into the same\n"
      "                   bytes\n"
      "  lint             reports, by line (by record for records), everything that would make\n"
      "                   a play go wrong, as FILE:LINE: error: or FILE:LINE: warning:, every\n"
      "                   error first, each warning of one kind once with the count of the\n"
      "                   others, then the count of each. FILE is read as records when its name\n"
      "                   ends in .sco, as a content folder's song titles when it is titles.txt,\n"
      "                   else as a text chart\n"
      "  import           prints a StepMania chart (four-panel single) as a text chart, and on\n"
      "                   stderr what it left out: the chart list numbers (--chart), the one of\n"
      "                   a difficulty (--difficulty Hard), or the file's only one; --lanes keys\n"
      "                   puts its notes on the second key set (a s w d) in place of the arrows\n"
      "  list             prints the file's charts: number, steps type, difficulty, meter and\n"
      "                   description\n"
      "  library          reads songs folders (PACK/SONG/) as the game does: each song and its\n"
      "                   charts with the rows kept on stdout, each problem on stderr; it fails\n"
      "                   when a song is left out, and writes nothing\n"
      "  --max N          (anywhere on the line) shows only the first N lines of a report\n"
      "Exit status: 0 when the chart is sound (warnings allowed), 1 when it is not or a file\n"
      "cannot be used, 2 for a bad command line.\n",
      stdout);
}

// How many findings a report shows; the rest are only counted.
size_t shownFindings = static_cast<size_t>(-1);

// Compares the end of path with ext. Only path's ASCII letters are lowered, so ext must be given
// in lower case: "SONG.SCO" matches ".sco".
bool HasExtension(const std::string& path, const std::string& ext) {
  // Keeps the subtraction on the next line from wrapping around.
  if (path.size() < ext.size()) return false;
  std::string end = path.substr(path.size() - ext.size());
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return end == ext;
}

bool IsRecordFile(const std::string& path) { return HasExtension(path, ".sco"); }

// The offset of the first byte no text chart holds (a control character other than tab, line
// feed and carriage return), or -1.
long FirstNonTextByte(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Where char is signed, a UTF-8 byte of 0x80 or more would be negative and pass for a control
    // character without this cast.
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return static_cast<long>(i);
  }
  return -1;
}

// Loads either form; false (after the message) when the file cannot be a chart of that form.
bool Load(const std::string& path, bool records, chartfile::Chart* chart) {
  std::string bytes, error;
  if (!ReadInputFile(path, &bytes, &error)) {
    Failure(kTool, error);
    return false;
  }
  const std::string name = Printable(path, path.size());
  // Tested for both forms, before either reader gets the bytes.
  if (bytes.empty()) {
    Failure(kTool, name + ": is empty, not a chart");
    return false;
  }
  // Records may hold any byte value, so they skip the text check. What the readers object to goes
  // into the chart's findings and not into the result: true does not mean a sound chart, and
  // callers ask HasErrors as well.
  if (records) {
    chartfile::ReadChartRecords(std::vector<uint8_t>(bytes.begin(), bytes.end()), chart);
    return true;
  }
  const long binary = FirstNonTextByte(bytes);
  if (binary >= 0) {
    char what[96];
    std::snprintf(what, sizeof what, ": not a text chart (byte %ld is 0x%02X)", binary,
                  static_cast<unsigned char>(bytes[static_cast<size_t>(binary)]));
    Failure(kTool, name + what);
    return false;
  }
  chartfile::ParseChartText(bytes, chart);
  return true;
}

std::string Count(size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// The kind of a warning: its words with every number left out, so that "lane 0 byte 2 counts as
// clear" and "lane 3 byte 7 counts as clear" are one kind.
std::string WarningKind(const std::string& what) {
  std::string kind;
  // A run of digits becomes a single #, because a digit is dropped when the kind already ends in
  // one: "lane 12 byte 7" gives "lane # byte #".
  for (char c : what)
    if (c < '0' || c > '9') kind += c;
    else if (kind.empty() || kind.back() != '#') kind += '#';
  return kind;
}

// One line of a report: an error, or the first warning of a kind with the count of the others.
struct ReportLine {
  // Points into the sorted copy that Report holds, so that vector must not change or go away while
  // the lines are in use.
  const chartfile::Finding* first;
  // Counts the first finding too, so the number of others is count - 1.
  size_t count = 1;
  int lastLine = 0;
};

// The findings on stderr as compilers give theirs, every error before any warning, each error
// on its line and each kind of warning once, with how many more there are; then the count of
// each. unit names what the numbers count ("line", or "record" for records).
void Report(const std::string& path, const chartfile::Chart& chart, const char* unit) {
  // A chart with no findings prints nothing, not even the counts.
  if (chart.findings.empty()) return;
  const std::string name = Printable(path, path.size());
  // A copy, since the chart is const here and the findings are about to be sorted.
  std::vector<chartfile::Finding> findings = chart.findings;
  // Findings of the same severity and line keep the order they were found in, as the sort is
  // stable.
  std::stable_sort(findings.begin(), findings.end(), [](const chartfile::Finding& a, const chartfile::Finding& b) {
    // When just one of the two is an error, a.error is true exactly when that one is a, which puts
    // errors in front.
    return a.error != b.error ? a.error : a.line < b.line;
  });
  std::vector<ReportLine> lines;
  std::map<std::string, size_t> kinds;  // a warning kind's line
  size_t errors = 0;
  for (const chartfile::Finding& f : findings) {
    errors += f.error;
    if (!f.error) {
      const auto [kind, added] = kinds.emplace(WarningKind(f.what), lines.size());
      if (!added) {
        ReportLine& line = lines[kind->second];
        ++line.count;
        // The findings come sorted by line, so the latest one seen is also the last in the file.
        line.lastLine = f.line;
        continue;
      }
    }
    // Errors come straight here and are never merged, even when their words are the same.
    lines.push_back(ReportLine{&f, 1, f.line});
  }
  size_t hidden = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ReportLine& line = lines[i];
    if (i >= shownFindings) {
      // Adds findings, not report lines: a hidden line that stands for 3 warnings counts as 3.
      hidden += line.count;
      continue;
    }
    const chartfile::Finding& f = *line.first;
    const std::string more = line.count == 1 ? ""
                             : " (and " + std::to_string(line.count - 1) + " more like it, the last on " + unit +
                                   " " + std::to_string(line.lastLine) + ")";
    std::fprintf(stderr, "%s:%d: %s: %s%s\n", name.c_str(), f.line, f.error ? "error" : "warning", f.what.c_str(),
                 more.c_str());
  }
  const std::string notShown = hidden > 0 ? ", " + std::to_string(hidden) + " of them not shown" : "";
  // The totals are of findings before merging and hiding, so they stay the same whatever --max is.
  std::fprintf(stderr, "%s: %s: %s, %s%s\n", kTool, name.c_str(), Count(errors, "error").c_str(),
               Count(findings.size() - errors, "warning").c_str(), notShown.c_str());
}

int Compile(const std::string& in, const std::string& out) {
  std::error_code ec;
  // With an error code the test does not throw. A path that does not exist yet counts as no folder
  // and goes on.
  if (std::filesystem::is_directory(out, ec))
    return Failure(kTool, Printable(out, out.size()) + ": is a folder, not a file to write");
  chartfile::Chart chart;
  if (!Load(in, false, &chart)) return 1;
  // Lint runs only on a chart that parsed without errors. The report comes after both, so warnings
  // are shown even when the compile succeeds.
  if (!chartfile::HasErrors(chart)) chartfile::LintChart(&chart);
  Report(in, chart, "line");
  if (chartfile::HasErrors(chart)) return 1;
  // The output is opened only after the checks, so a chart with errors leaves an existing OUT file
  // as it was.
  std::vector<uint8_t> bytes = chartfile::ChartRecords(chart);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  if (!file) {
    return Failure(kTool, Printable(out, out.size()) + ": cannot write the file (" +
                              std::strerror(errno) + ")");
  }
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a write that fails only then, as on a full disk, is
  // seen by the test below.
  file.close();
  if (!file) {
    // Takes away the partly written file, which could otherwise pass for a finished chart.
    std::remove(out.c_str());
    return Failure(kTool, Printable(out, out.size()) + ": cannot write the file");
  }
  return 0;
}

int Dump(const std::string& in) {
  chartfile::Chart chart;
  if (!Load(in, true, &chart)) return 1;
  // No lint here: only errors found while reading the records stop the dump, and the findings go
  // to stderr, so stdout holds nothing but the chart text.
  Report(in, chart, "record");
  if (chartfile::HasErrors(chart)) return 1;
  std::fputs(chartfile::DumpChart(chart).c_str(), stdout);
  return 0;
}

// A content folder's titles.txt: what the song select would show differently from the file.
int LintTitles(const std::string& in) {
  std::string bytes, error;
  if (!ReadInputFile(in, &bytes, &error)) return Failure(kTool, error);
  TitlesFile titles;
  ReadTitlesFile(bytes, &titles);
  // An otherwise empty chart that just carries the findings, so that Report and HasErrors serve
  // titles as well.
  chartfile::Chart report;
  for (const TitleFinding& f : titles.findings) report.findings.push_back(chartfile::Finding{f.line, f.error, f.what});
  Report(in, report, "line");
  return chartfile::HasErrors(report) ? 1 : 0;
}

int Lint(const std::string& in) {
  const std::string name = std::filesystem::u8path(in).filename().u8string();
  // 10 is the length of "titles.txt", which turns the test of the ending into one of the whole
  // name: "Titles.TXT" is taken, "mytitles.txt" is not.
  if (name.size() == 10 && HasExtension(name, "titles.txt")) return LintTitles(in);
  chartfile::Chart chart;
  const bool records = IsRecordFile(in);
  if (!Load(in, records, &chart)) return 1;
  // Unlike Compile, this lints even after errors in reading, so one report gives both sets of
  // findings.
  chartfile::LintChart(&chart);
  Report(in, chart, records ? "record" : "line");
  return chartfile::HasErrors(chart) ? 1 : 0;
}

// A StepMania file read whole; false after the message.
bool LoadStepFile(const std::string& path, stepchart::StepFile* file) {
  // 16 << 20 is 16777216 bytes. The message below shifts it back to print 16.
  constexpr size_t kMaxStepFile = 16 << 20;
  const std::string name = Printable(path, path.size());
  std::string bytes, error;
  if (!ReadInputFile(path, &bytes, &error)) {
    Failure(kTool, error);
    return false;
  }
  if (bytes.size() > kMaxStepFile) {
    Failure(kTool, name + ": larger than any chart file (" + std::to_string(kMaxStepFile >> 20) + " MB)");
    return false;
  }
  // The flag tells the parser whether the name ends in .ssc; any other name is parsed with it
  // false. List relies on this alone, while Import has already refused other extensions.
  if (!stepchart::ParseStepFile(bytes, HasExtension(path, ".ssc"), file, &error)) {
    Failure(kTool, name + ": " + error);
    return false;
  }
  return true;
}

int List(const std::vector<std::string>& args) {
  // args[0] is the command itself, so one file makes two.
  if (args.size() != 2) return UsageError(kTool, "list takes one .sm or .ssc file");
  stepchart::StepFile file;
  if (!LoadStepFile(args[1], &file)) return 1;
  std::fputs(stepchart::ListCharts(file).c_str(), stdout);
  return 0;
}

// Reads the options, refuses combinations that make no sense, and only then opens the file. The
// chart text goes to stdout and every message to stderr, so the output can be redirected straight
// into a .chart file.
int Import(const std::vector<std::string>& args) {
  stepchart::ImportOptions options;
  std::string path;
  // Words the refusal for both an unknown option and a second file name.
  auto refuse = [](const std::string& arg) {
    return "import takes options and one .sm or .ssc file, not " + Printable(arg);
  };
  const int status =
      ArgumentLoop(kTool)
          .Value("--difficulty", "a value", &options.difficulty)
          .Value("--lanes", "a value",
                 [&options](const std::string& value) {
                   // The handlers here return the complaint as text, or an empty string when the
                   // value is taken.
                   if (value != "arrows" && value != "keys") return std::string("--lanes is arrows or keys");
                   options.keys = value == "keys";
                   return std::string();
                 })
          .Value("--chart", "a value",
                 [&options](const std::string& value) {
                   // Numbers below 1 are refused, which lets the later test take a chart number
                   // above 0 to mean that --chart was given.
                   if (!ParseWholeNumber(value, 1, 100000, options.chart))
                     return std::string("--chart needs a chart number from 1 (list shows them)");
                   return std::string();
                 })
          .OtherOptions(refuse)
          .Words([&](const std::string& word) {
            if (!path.empty()) return refuse(word);
            path = word;
            return std::string();
          })
          .Run(args, 1);
  if (status != 0) return status;
  if (path.empty()) return UsageError(kTool, "import takes a .sm or .ssc file");
  if (!HasExtension(path, ".sm") && !HasExtension(path, ".ssc"))
    return UsageError(kTool, "import reads .sm and .ssc files, not " + Printable(path));
  if (options.chart > 0 && !options.difficulty.empty())
    return UsageError(kTool, "--chart and --difficulty each choose the chart: give one");
  stepchart::StepFile file;
  if (!LoadStepFile(path, &file)) return 1;
  stepchart::Imported imported;
  std::string error;
  const std::string name = Printable(path, path.size());
  if (!stepchart::ImportChart(file, options, &imported, &error)) return Failure(kTool, name + ": " + error);
  for (const std::string& message : imported.messages)
    std::fprintf(stderr, "%s: %s: %s\n", kTool, name.c_str(), message.c_str());
  // Only a notice: the chart is still printed and the status stays 0.
  if (HasExtension(file.music, ".mp3"))
    std::fprintf(stderr,
                 "%s: %s: the music %s is MP3, which the game does not play: convert it to Ogg Vorbis "
                 "(docs/authoring.md shows how)\n",
                 kTool, name.c_str(), Printable(file.music).c_str());
  std::fputs(imported.text.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersHelp(argc, argv, PrintUsage)) return 0;
  // --max goes anywhere on the line; every other argument is the command's.
  std::vector<std::string> args;
  // Collects the words and also the options this loop does not know, in their order, so that the
  // command can read its own. "import --max 5 --chart 2 a.sm" leaves import, --chart, 2 and a.sm.
  const auto keep = [&args](const std::string& arg) {
    args.push_back(arg);
    return std::string();
  };
  const int status = ArgumentLoop(kTool)
                         .Value("--max", "a count, 0 or more",
                                [](const std::string& value) {
                                  long n = 0;
                                  // 0 is allowed and leaves only the line of counts. The upper
                                  // bound, 1073741824, fits a long of 32 bits.
                                  if (!ParseWholeNumber(value, 0L, 1L << 30, n))
                                    return std::string("--max needs a count, 0 or more");
                                  // Must be set before a command runs, as Report reads it.
                                  shownFindings = static_cast<size_t>(n);
                                  return std::string();
                                })
                         .Words(keep)
                         .OtherOptions(keep)
                         .Run(argc, argv);
  if (status != 0) return status;
  if (args.empty()) return UsageError(kTool, "no command");
  const std::string& command = args[0];
  // These three get the whole list and check it themselves; the commands below take a fixed number
  // of files, counted here before the call.
  if (command == "import") return Import(args);
  if (command == "list") return List(args);
  if (command == "library") return LibraryCommand(args);
  if (command == "compile") {
    if (args.size() != 3) return UsageError(kTool, "compile takes IN.chart and OUT.sco");
    return Compile(args[1], args[2]);
  }
  if (command == "dump" || command == "lint") {
    if (args.size() != 2) return UsageError(kTool, command + " takes one file");
    return command == "dump" ? Dump(args[1]) : Lint(args[1]);
  }
  return UsageError(kTool, "unknown command " + Printable(command));
}
