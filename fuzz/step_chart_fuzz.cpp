// lumaroc-chart's StepMania reader on any bytes: the tags of a .sm or .ssc file, the listing,
// and the import of each of its first charts in both lane sets. Whatever the file, an imported
// chart must be one that lint accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chart_file.h"
#include "step_import.h"

// Input: one byte choosing the form (even: .sm, odd: .ssc), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  stepchart::StepFile file;
  std::string error;
  if (!stepchart::ParseStepFile(text, (data[0] & 1) != 0, &file, &error)) return 0;
  stepchart::ListCharts(file);
  for (int chart = 0; chart <= 3; ++chart) {
    stepchart::ImportOptions options;
    options.chart = chart;
    options.keys = (data[0] & 2) != 0;
    stepchart::Imported imported;
    if (!stepchart::ImportChart(file, options, &imported, &error)) continue;
    chartfile::Chart back;
    if (!chartfile::ParseChartText(imported.text, &back)) std::abort();
    chartfile::LintChart(&back);
    if (chartfile::HasErrors(back)) std::abort();
  }
  return 0;
}
