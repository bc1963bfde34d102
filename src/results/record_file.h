// Best records: loaded once at start-up from "data/record.rec", saved after a new best.
#pragma once

#include <cstdint>

extern int32_t bestDigits[10];  // "load/number.png", the result screen's best-score digits

void ResetRecordTable();
int32_t LoadRecords();   // 0, or -1 when the file cannot be opened
int32_t UpdateRecord();  // 0 when saved, -1 when it cannot be saved (the best stays in memory)
