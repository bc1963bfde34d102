#include "play/chart.h"

#include <cstdarg>
#include <cstdio>

#include "core/content_manifest.h"
#include "os/log.h"
#include "platform/kit.h"
#include "play/chart_record.h"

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

void ResetAllRows() {
  for (int row = 0; row < kChartRows; ++row) ResetRow(row);
}

// The sheets stay loaded from play to play: each play reuses the handles of the first one that
// loaded them, so plays do not pile up images. A sheet that failed is tried again next play.
void LoadSpriteSheets() {
  PlayState& p = gameState.play;
  if (p.ballCells[0] == -1) LoadPictureCells(kBallPicture, p.ballCells);
  if (p.holeCells[0] == -1) LoadPictureCells(kHolePicture, p.holeCells);
}

// Reads records into rows 0, 1, 2 ... until an end record. A file with no end record in its
// first 1000 records stops at row 999, the last row of the table.
void ReadRows(int file) {
  ChartTable& chart = gameState.play.chartTable;
  for (int row = 0; row < kChartRows; ++row) {
    uint8_t timeBytes[4] = {0, 0, 0, 0};
    ReadFileBytes(timeBytes, 4, file);
    // A short read leaves the bytes not copied as they were, and the row's time is 0 from the
    // reset; assembling from zeroed bytes keeps that.
    chart.rowTime[row] = ChartRecordTime(timeBytes);
    for (int lane = 0; lane < kLaneCount; ++lane)
      ReadFileBytes(&chart.laneFlags[row][lane], 1, file);
    if (chart.rowTime[row] == 0) return;
  }
}

// The two lowest set lanes of every row; lanes whose byte is anything but 1 are clear.
void FindLaneCodes() {
  ChartTable& chart = gameState.play.chartTable;
  for (int row = 0; row < kChartRows; ++row) {
    int slot = 0;
    for (int lane = 0; lane < kLaneCount && slot < 2; ++lane)
      if (chart.laneFlags[row][lane] == 1) chart.laneCodes[row][slot++] = lane;
  }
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
  if (!songKnown) return -1;

  // 0 is a file that cannot be opened, -1 a file layer out of handles: neither can be read.
  const int file = OpenReadFile(p.chartPaths[song], 0);
  if (file <= 0) {
    ReportProblemOnce(p.chartPaths[song], "cannot load %s: no such file", p.chartPaths[song]);
    return -1;
  }
  ReadRows(file);
  CloseReadFile(file);
  FindLaneCodes();
  return 0;
}

int FormatPathSlot(char* slot, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(slot, 50, format, args);
  va_end(args);
  return length;
}
