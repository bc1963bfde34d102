// The chart tables of the play and their loading from "load/score_%d.sco"; the tables are
// gameState.play.chartTable.
#pragma once

#include <cstdint>

#include "core/chart_record.h"
#include "core/game_state.h"

constexpr int32_t kOffField = -99;     // a position off the field
constexpr int32_t kJudgedRowTime = -601;
// Every sprite of the play is drawn at scale 1 and turned by this angle (3.14 / 180 radians).
constexpr double kSpriteAngle = 3.14 / 180;

// Start-up state of the tables, the play clock, the cursors and the counts.
void ResetChartTable();
// Loads the sprite sheets and the chosen song's chart; 0, or -1 when the chart cannot be opened.
int32_t LoadChart();
// snprintf bounded to the 50-character slot.
int FormatPathSlot(char* slot, const char* format, ...);
