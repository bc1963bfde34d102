#include "play/flight.h"

#include "platform/kit.h"
#include "play/chart.h"

namespace {

constexpr int kCentre = 240;
constexpr int kFieldLow = -14;
constexpr int kFieldHigh = 494;

// One pixel towards the code's target: 0/4 up, 1/5 down, 2/6 left, 3/7 right.
void Step(int row, int code) {
  switch (code % 4) {
    case 0: --chartTable.posY[row]; break;
    case 1: ++chartTable.posY[row]; break;
    case 2: --chartTable.posX[row]; break;
    case 3: ++chartTable.posX[row]; break;
  }
}

bool OffField(int row) {
  const int x = chartTable.posX[row];
  const int y = chartTable.posY[row];
  return y < kFieldLow || x < kFieldLow || y > kFieldHigh || x > kFieldHigh;
}

// The ball cell of a note, -1 for a code that is not drawn. Level 2 tells the second key set by
// its own cell.
int NoteCell(int code) {
  if (code < 0 || code > 7) return -1;
  if (playState.playLevel == 1) return 1;
  if (playState.playLevel == 2) return code < 4 ? 1 : 2;
  return -1;
}

}  // namespace

void SpawnDueRow() {
  // Spawning ends with the table: a cursor at kChartRows has spawned every row.
  const int row = playState.spawnCursor;
  if (row >= kChartRows) return;
  if (int64_t{playState.playClock} + kSpawnLead != chartTable.rowTime[row]) return;
  int slot = 0;
  for (int lane = 0; lane < kLaneCount && slot < 2; ++lane)
    if (chartTable.laneFlags[row][lane] == 1) chartTable.flightCodes[row][slot++] = lane;
  chartTable.posX[row] = kCentre;
  chartTable.posY[row] = kCentre;
  ++playState.spawnCursor;
}

void MoveAndDrawNotes() {
  for (int row = 0; row < playState.spawnCursor; ++row) {
    for (int slot = 0; slot < 2; ++slot) {
      const int code = chartTable.flightCodes[row][slot];
      if (code >= 0 && code <= 7) Step(row, code);
      if (OffField(row)) {
        chartTable.posX[row] = kOffField;
        chartTable.posY[row] = kOffField;
        chartTable.flightCodes[row][slot] = -1;
        continue;
      }
      const int cell = NoteCell(code);
      if (cell >= 0)
        DrawImageRotated(chartTable.posX[row], chartTable.posY[row], 1.0, kSpriteAngle,
                         ballCells[cell], 1, 0);
    }
  }
}
