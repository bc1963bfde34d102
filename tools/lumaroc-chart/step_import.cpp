/*
 * Prints the rows that ReadChartRows picks from a step file as a text chart, with a comment line
 * and the title, if there is one, ahead of them.
 */
#include "step_import.h"

#include "chart_file.h"

namespace stepchart {

bool ImportChart(const StepFile& file, const ImportOptions& options, Imported* out, std::string* error) {
  StepRows read;
  if (!ReadChartRows(file, options, &read, error)) return false;
  const StepChart& chart = *read.chart;
  out->messages = read.messages;
  // All three fields must stay on this line, since a line feed in one would end the comment.
  out->text = "# Imported by lumaroc-chart: " + OneLine(chart.stepsType) + " " + OneLine(chart.difficulty) + " " +
              OneLine(chart.meter) + "\n";
  if (!file.title.empty()) out->text += "title " + file.title + "\n";
  for (const StepRow& row : read.rows) {
    out->text += "@" + std::to_string(row.frame);
    for (int lane : row.lanes) out->text += " " + chartfile::LaneName(lane);
    // beatInMeasure counts from 0 and is shown from 1; the measure is shown as stored.
    out->text += "  # measure " + std::to_string(row.measure) + " beat " + BeatText(row.beatInMeasure + 1) + "\n";
  }
  return true;
}

}  // namespace stepchart
