// lumaroc-chart: compiles text charts into the game's records, dumps records back as text, and
// lints either form.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart_file.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: lumaroc-chart compile IN.chart OUT.sco\n"
               "       lumaroc-chart dump IN.sco\n"
               "       lumaroc-chart lint FILE\n");
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsRecordFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".sco";
}

// Loads either form by its extension; false (after a message) when the file cannot be read.
bool Load(const std::string& path, bool records, chartfile::Chart* chart) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, &bytes)) {
    std::fprintf(stderr, "lumaroc-chart: %s: cannot read the file\n", path.c_str());
    return false;
  }
  if (records)
    chartfile::ReadChartRecords(bytes, chart);
  else
    chartfile::ParseChartText(std::string(bytes.begin(), bytes.end()), chart);
  return true;
}

void Report(const std::string& path, const chartfile::Chart& chart) {
  for (const chartfile::Finding& f : chart.findings)
    std::fprintf(stderr, "lumaroc-chart: %s:%d: %s%s\n", path.c_str(), f.line,
                 f.error ? "" : "warning: ", f.what.c_str());
}

int Compile(const std::string& in, const std::string& out) {
  chartfile::Chart chart;
  if (!Load(in, false, &chart)) return 1;
  if (!chartfile::HasErrors(chart)) chartfile::LintChart(&chart);
  Report(in, chart);
  if (chartfile::HasErrors(chart)) return 1;
  std::vector<uint8_t> bytes = chartfile::ChartRecords(chart);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "lumaroc-chart: %s: cannot write the file\n", out.c_str());
    std::remove(out.c_str());
    return 1;
  }
  return 0;
}

int Dump(const std::string& in) {
  chartfile::Chart chart;
  if (!Load(in, true, &chart)) return 1;
  Report(in, chart);
  std::fputs(chartfile::DumpChart(chart).c_str(), stdout);
  return chartfile::HasErrors(chart) ? 1 : 0;
}

int Lint(const std::string& in) {
  chartfile::Chart chart;
  if (!Load(in, IsRecordFile(in), &chart)) return 1;
  chartfile::LintChart(&chart);
  Report(in, chart);
  return chartfile::HasErrors(chart) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "compile") return Compile(args[1], args[2]);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 2 && args[0] == "lint") return Lint(args[1]);
  Usage();
  return 2;
}
