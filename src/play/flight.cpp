#include "play/flight.h"

#include "platform/kit.h"
#include "play/chart.h"

namespace {

constexpr int kCentre = 240;
constexpr int kFieldLow = -14;
constexpr int kFieldHigh = 494;

// A frame's flight of a code, one pixel towards its target: 0/4 up, 1/5 down, 2/6 left, 3/7 right.
constexpr int kStepX[4] = {0, 0, -1, 1};
constexpr int kStepY[4] = {-1, 1, 0, 0};

void Step(ChartTable& chart, int row, int code) {
  chart.posX[row] += kStepX[code % 4];
  chart.posY[row] += kStepY[code % 4];
}

// A note is drawn where its row will be the visual offset's frames later (earlier when
// negative); the row's position itself, which the Miss test reads, stays where it is.
void DrawNote(const ChartTable& chart, int row, int image) {
  int x = chart.posX[row], y = chart.posY[row];
  const int lead = gameState.settings.visualLeadFrames;
  for (int slot = 0; slot < 2 && lead != 0; ++slot) {
    const int code = chart.flightCodes[row][slot];
    if (code < 0 || code > 7) continue;
    x += lead * kStepX[code % 4];
    y += lead * kStepY[code % 4];
  }
  DrawImageRotated(x, y, 1.0, kSpriteAngle, image, 1, 0);
}

bool OffField(const ChartTable& chart, int row) {
  const int x = chart.posX[row];
  const int y = chart.posY[row];
  return y < kFieldLow || x < kFieldLow || y > kFieldHigh || x > kFieldHigh;
}

// The ball cell of a note, -1 for a code that is not drawn. Level 2 tells the second key set by
// its own cell.
int NoteCell(int code) {
  const int level = gameState.play.playLevel;
  if (code < 0 || code > 7) return -1;
  if (level == 1) return 1;
  if (level == 2) return code < 4 ? 1 : 2;
  return -1;
}

}  // namespace

void SpawnDueRow() {
  PlayState& p = gameState.play;
  ChartTable& chart = p.chartTable;
  // Spawning ends with the table: a cursor at the rows in use has spawned every row.
  const int row = p.spawnCursor;
  if (row >= p.chartRows) return;
  if (int64_t{p.playClock} + kSpawnLead != chart.rowTime[row]) return;
  int slot = 0;
  for (int lane = 0; lane < kLaneCount && slot < 2; ++lane)
    if (chart.laneFlags[row][lane] == 1) chart.flightCodes[row][slot++] = lane;
  chart.posX[row] = kCentre;
  chart.posY[row] = kCentre;
  ++p.spawnCursor;
}

void MoveAndDrawNotes() {
  PlayState& p = gameState.play;
  ChartTable& chart = p.chartTable;
  for (int row = 0; row < p.spawnCursor; ++row) {
    for (int slot = 0; slot < 2; ++slot) {
      const int code = chart.flightCodes[row][slot];
      if (code >= 0 && code <= 7) Step(chart, row, code);
      if (OffField(chart, row)) {
        chart.posX[row] = kOffField;
        chart.posY[row] = kOffField;
        chart.flightCodes[row][slot] = -1;
        continue;
      }
      const int cell = NoteCell(code);
      if (cell >= 0) DrawNote(chart, row, p.ballCells[cell]);
    }
  }
}
