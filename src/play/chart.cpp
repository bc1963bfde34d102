#include "play/chart.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/content_manifest.h"
#include "library/library_chart.h"
#include "library/library_shelf.h"
#include "os/log.h"
#include "platform/kit.h"
#include "core/chart_record.h"

namespace {

void ResetRow(int row) {
  ChartTable& chart = gameState.play.chartTable;
  chart.rowTime[row] = 0;
  for (int lane = 0; lane < kLaneCount; ++lane) chart.laneFlags[row][lane] = 0;
  for (int slot = 0; slot < 2; ++slot) {
    chart.laneCodes[row][slot] = -1;
    chart.flightCodes[row][slot] = -1;
  }
  chart.posX[row] = kOffField;
  chart.posY[row] = kOffField;
}

// Every row the table has room for, a library chart's too; the rows in use are a built-in chart's.
void ResetAllRows() {
  for (int row = 0; row < kLibraryChartRows; ++row) ResetRow(row);
  gameState.play.chartRows = kChartRows;
}

// The sheets stay loaded from play to play: each play reuses the handles of the first one that
// loaded them, so plays do not pile up images. A sheet that failed is tried again next play.
void LoadSpriteSheets() {
  PlayState& p = gameState.play;
  if (p.ballCells[0] == -1) LoadPictureCells(kBallPicture, p.ballCells);
  if (p.holeCells[0] == -1) LoadPictureCells(kHolePicture, p.holeCells);
}

// Reads records into rows 0, 1, 2 ... until an end record, and answers how many rows it filled.
// A file with no end record in its first 1000 records stops at row 999, the last row of the
// table. The records come in one read rather than a field at a time: the bytes a short file does
// not have stay 0, as they would in a reset row, so such a file fills the rows exactly as reading
// it field by field would (a time cut short keeps the bytes it has; a missing record reads as the
// end record).
int ReadRows(int file) {
  ChartTable& chart = gameState.play.chartTable;
  uint8_t records[kChartRows * kChartRecordSize] = {};
  ReadFileBytes(records, sizeof records, file);
  for (int row = 0; row < kChartRows; ++row) {
    const uint8_t* record = records + row * kChartRecordSize;
    chart.rowTime[row] = ChartRecordTime(record);
    std::memcpy(chart.laneFlags[row], record + 4, kLaneCount);
    if (chart.rowTime[row] == 0) return row + 1;
  }
  return kChartRows;
}

// The two lowest set lanes of each of the first rowCount rows; lanes whose byte is anything but 1
// are clear. The rows after them are reset, with no lane set.
void FindLaneCodes(int rowCount) {
  ChartTable& chart = gameState.play.chartTable;
  for (int row = 0; row < rowCount; ++row) {
    int slot = 0;
    for (int lane = 0; lane < kLaneCount && slot < 2; ++lane)
      if (chart.laneFlags[row][lane] == 1) chart.laneCodes[row][slot++] = lane;
  }
}

// The chosen library chart's rows, read by the step reader, then its end record: the table's
// rows in use. 0, or -1 (reported) when the chart cannot be read.
int32_t LoadLibraryChart() {
  PlayState& p = gameState.play;
  const LibrarySong* song = ShelfSongAt(gameState.songSelection.librarySong);
  const int chart = gameState.songSelection.libraryChart;
  if (song == nullptr || chart < 0 || static_cast<size_t>(chart) >= song->charts.size()) return -1;
  std::vector<stepchart::StepRow> rows;
  std::string error;
  if (!ReadLibraryChartRows(*song, song->charts[static_cast<size_t>(chart)], &rows, &error)) {
    const std::string shown = song->chartFile.u8string();
    ReportProblemOnce(shown.c_str(), "cannot play %s: %s", shown.c_str(), error.c_str());
    return -1;
  }
  ChartTable& table = p.chartTable;
  const int count = static_cast<int>(std::min<size_t>(rows.size(), kMaxLibraryNoteRows));
  for (int row = 0; row < count; ++row) {
    table.rowTime[row] = rows[static_cast<size_t>(row)].frame;
    for (const int lane : rows[static_cast<size_t>(row)].lanes)
      if (lane >= 0 && lane < kLaneCount) table.laneFlags[row][lane] = 1;
  }
  p.chartRows = count + 1;  // the end record, a reset row, is the last in use
  FindLaneCodes(count);
  return 0;
}

}  // namespace

void ResetChartTable() {
  PlayState& p = gameState.play;
  p.playClock = kClockAtRest;
  p.spawnCursor = 0;
  p.judgeCursor = 0;
  p.greatCount = 0;
  p.goodCount = 0;
  p.missCount = 0;
  ResetAllRows();
}

int32_t LoadChart() {
  PlayState& p = gameState.play;
  p.playLevel = gameState.songSelection.level;
  const int song = gameState.songSelection.songIndex;
  // Only the chosen song's slot is used; an index the select scene cannot give finds no chart.
  const bool songKnown = song >= 0 && song < kSongCount;
  if (songKnown) FormatPathSlot(p.chartPaths[song], "load/score_%d.sco", song);
  LoadSpriteSheets();
  p.playClock = kClockAtRest;
  p.spawnCursor = 0;
  ResetAllRows();
  if (!songKnown && gameState.songSelection.librarySong >= 0) return LoadLibraryChart();
  if (!songKnown) return -1;

  // 0 is a file that cannot be opened, -1 a file layer out of handles: neither can be read.
  const int file = OpenReadFile(p.chartPaths[song], 0);
  if (file <= 0) {
    ReportProblemOnce(p.chartPaths[song], "cannot load %s: no such file", p.chartPaths[song]);
    return -1;
  }
  const int rowCount = ReadRows(file);
  CloseReadFile(file);
  FindLaneCodes(rowCount);
  return 0;
}

int FormatPathSlot(char* slot, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(slot, 50, format, args);
  va_end(args);
  return length;
}
