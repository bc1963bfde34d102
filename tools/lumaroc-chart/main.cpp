// lumaroc-chart: compiles text charts into the game's records, dumps records back as text, and
// lints either form.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "chart_file.h"
#include "command_line.h"
#include "input_file.h"

namespace {

constexpr char kTool[] = "lumaroc-chart";
// Past this many findings the rest of a file's are only counted: a file that is not a chart
// at all would otherwise give one line for nearly every byte.
constexpr size_t kShownFindings = 10;

void PrintUsage() {
  std::fputs(
      "usage: lumaroc-chart compile IN.chart OUT.sco\n"
      "       lumaroc-chart dump IN.sco\n"
      "       lumaroc-chart lint FILE\n"
      "compile writes a text chart as the game's records, after the checks of lint. dump prints\n"
      "records as a text chart, one '@FRAME lanes' row a line. lint reports, by line (by record\n"
      "for records), everything that would make a play go wrong; FILE is read as records when\n"
      "its name ends in .sco, else as a text chart. Exit status: 0 when the chart is sound\n"
      "(warnings allowed), 1 when it is not or a file cannot be used, 2 for a bad command line.\n",
      stdout);
}

// Folds ASCII capitals by hand, so SONG.SCO counts as records whatever the locale.
bool IsRecordFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".sco";
}

// The offset of the first byte no text chart holds (a control character other than tab, line
// feed and carriage return), or -1.
long FirstNonTextByte(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and fall below 0x20. As it
    // is they pass, so UTF-8 text in titles and comments is accepted.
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
  // Neither parser calls empty input an error: the text one finds nothing wrong and the record one
  // only warns. It has to be refused here.
  if (bytes.empty()) {
    Failure(kTool, name + ": is empty, not a chart");
    return false;
  }
  if (records) {
    // The result is dropped on purpose: errors inside the chart are already in its findings. A
    // true from Load therefore means the file could be read in this form, not that the chart is
    // sound, so callers must still ask HasErrors.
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

// Prints to stderr, in the order the findings were added. errors counts only those past the shown
// limit: with 14 findings of which one error is among the last four, the closing line says 4 more,
// 1 of them errors.
void Report(const std::string& path, const chartfile::Chart& chart) {
  const std::string name = Printable(path, path.size());
  size_t errors = 0;
  for (size_t i = 0; i < chart.findings.size(); ++i) {
    const chartfile::Finding& f = chart.findings[i];
    if (i < kShownFindings) {
      std::fprintf(stderr, "%s: %s:%d: %s%s\n", kTool, name.c_str(), f.line, f.error ? "" : "warning: ",
                   f.what.c_str());
    } else if (f.error) {
      ++errors;
    }
  }
  if (chart.findings.size() > kShownFindings) {
    const std::string ofThem = errors > 0 ? " (" + std::to_string(errors) + " of them errors)" : "";
    std::fprintf(stderr, "%s: %s: ... and %zu more%s\n", kTool, name.c_str(),
                 chart.findings.size() - kShownFindings, ofThem.c_str());
  }
}

// The output is not opened until the chart has passed every check, so an unsound chart leaves an
// existing OUT file as it was.
int Compile(const std::string& in, const std::string& out) {
  std::error_code ec;
  // The error_code overload makes a path that doesn't exist yet give false here instead of
  // throwing.
  if (std::filesystem::is_directory(out, ec))
    return Failure(kTool, Printable(out, out.size()) + ": is a folder, not a file to write");
  chartfile::Chart chart;
  if (!Load(in, false, &chart)) return 1;
  // Lint is skipped after syntax errors: the rows that failed to parse are absent, so gaps between
  // the remaining ones would not be those of the chart.
  if (!chartfile::HasErrors(chart)) chartfile::LintChart(&chart);
  Report(in, chart);
  if (chartfile::HasErrors(chart)) return 1;
  std::vector<uint8_t> bytes = chartfile::ChartRecords(chart);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  if (!file) {
    return Failure(kTool, Printable(out, out.size()) + ": cannot write the file (" +
                              std::strerror(errno) + ")");
  }
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so a write that fails late, on a full disk for
  // instance, shows in the stream state only after this. The check must stay below it.
  file.close();
  if (!file) {
    // The old content went when the file was opened with trunc, so a failed write removes the file
    // and leaves no cut-off chart behind.
    std::remove(out.c_str());
    return Failure(kTool, Printable(out, out.size()) + ": cannot write the file");
  }
  return 0;
}

// The input is read as records whatever its name. Findings go to stderr and the text to stdout, so
// the output can be redirected into a chart file, and nothing is printed there when a record error
// was found. Lint is not run, so rows that would play badly can still be dumped.
int Dump(const std::string& in) {
  chartfile::Chart chart;
  if (!Load(in, true, &chart)) return 1;
  Report(in, chart);
  if (chartfile::HasErrors(chart)) return 1;
  std::fputs(chartfile::DumpChart(chart).c_str(), stdout);
  return 0;
}

int Lint(const std::string& in) {
  chartfile::Chart chart;
  if (!Load(in, IsRecordFile(in), &chart)) return 1;
  // Unlike Compile, this runs even after syntax errors, so one call reports both those and the
  // problems among the rows that did parse.
  chartfile::LintChart(&chart);
  Report(in, chart);
  return chartfile::HasErrors(chart) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintUsage();
    return 0;
  }
  // The program name is left out, so the sizes tested below count the command itself: 3 means
  // compile and two paths.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError(kTool, "no command");
  const std::string& command = args[0];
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
