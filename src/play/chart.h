// The chart tables of the play and their loading from "load/score_%d.sco".
#pragma once

#include <cstdint>

constexpr int kChartRows = 1000;
constexpr int kLaneCount = 20;
constexpr int32_t kOffField = -99;     // a position off the field
constexpr int32_t kClockAtRest = -600;  // the play clock while no play runs
constexpr int32_t kJudgedRowTime = -601;
constexpr int32_t kSpawnLead = 190;  // frames from a row's spawn to its time
// Every sprite of the play is drawn at scale 1 and turned by this angle (3.14 / 180 radians).
constexpr double kSpriteAngle = 3.14 / 180;

// One row per chart record, the end record included; fields in parallel tables.
struct ChartTable {
  int32_t rowTime[kChartRows];
  uint8_t laneFlags[kChartRows][kLaneCount];
  int32_t laneCodes[kChartRows][2];    // the two lowest set lanes, -1 for none
  int32_t flightCodes[kChartRows][2];  // copied at spawn; -1 once the row left the field
  int32_t posX[kChartRows];
  int32_t posY[kChartRows];
};
extern ChartTable chartTable;

struct PlayState {
  int32_t playClock;         // -600 while no play runs
  int32_t spawnCursor;       // next row to spawn
  int32_t judgeCursor;       // rows judged so far; centre of the judgement window
  int32_t greatCount;
  int32_t goodCount;
  int32_t missCount;
  int32_t playLevel;         // 1 or 2
  int32_t pressedDirection;  // direction of the last key match
  int32_t effectTimer;       // frames left of the hit effect
  int32_t lastJudgement;     // Judgement of the last search
};
extern PlayState playState;

extern int32_t ballCells[3];  // "load/ball.png", 14 x 14 cells
extern int32_t holeCells[3];  // "load/hole.png", 50 x 50 cells
extern char chartPaths[5][50];

// Start-up state of the tables and the play values above.
void ResetChartTable();
// Loads the sprite sheets and the chosen song's chart; 0, or -1 when the chart cannot be opened.
int32_t LoadChart();
// snprintf bounded to the 50-character slot.
int FormatPathSlot(char* slot, const char* format, ...);
