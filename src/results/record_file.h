// Best records: loaded once at start-up from "data/record.rec", saved after a new best; the
// records are gameState.recordTable.
#pragma once

#include <cstdint>

// Also loads the result screen's best-score digits. 0, or -1 when the file cannot be opened.
int32_t LoadRecords();
// Stores a new best of the chosen song and level and replaces the file whole: 0 when saved or
// not beaten, -1 when it cannot be saved (the best stays in memory, the old file stays intact).
int32_t UpdateRecord();
