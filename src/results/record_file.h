// Best records: loaded once at start-up from "data/record.rec", saved after a new best.
#pragma once

#include <cstdint>

extern int32_t bestDigits[10];  // "load/number.png", the result screen's best-score digits

void ResetRecordTable();
int32_t LoadRecords();  // 0, or -1 when the file cannot be opened
// Stores a new best of the chosen song and level and replaces the file whole: 0 when saved or
// not beaten, -1 when it cannot be saved (the best stays in memory, the old file stays intact).
int32_t UpdateRecord();
