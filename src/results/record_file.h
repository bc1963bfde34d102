// Best records: loaded once at start-up from "data/record.rec", saved after a new best; the
// records are gameState.recordTable.
#pragma once

#include <cstdint>
#include <string>

// The folder the records are kept in, UTF-8: "data" in the game folder unless set (an installed
// game keeps them in the player's own folder).
void SetRecordFolder(const std::string& folder);

// The most points a play of a built-in song can earn: every row of the longest built-in chart
// (999 rows) a Great. A library play's bests are kept elsewhere (results/library_result.h).
constexpr int32_t kMostPoints = 999 * 500;

// Also loads the result screen's best-score digits, removes what saves cut short by a kill left
// in data/, and tells once when data/ cannot be written (later saves then fail without a word).
// A value no play could have written (a score outside 0-kMostPoints, a grade outside 0-9) is
// read as 0, and a file of another size than 80 bytes is read as far as it goes; either is
// reported. 0, or -1 when the file cannot be opened.
int32_t LoadRecords();
// Stores a new best of the chosen song and level and replaces the file whole (making data/
// when it is missing), or saves the table again when an earlier save failed: 0 when saved or
// nothing to save, -1 when it cannot be saved (reported; the best stays in memory, the old file
// stays intact, and the next call tries again).
int32_t UpdateRecord();
// At the end of a run: saves the table when an earlier save failed. 0, or -1 as UpdateRecord.
int32_t SaveUnsavedRecords();
// The best scores the table holds beyond the file, as "song 3 level 1: 41500 points" (songs
// counted from 1) joined by ", "; empty when the file holds every one.
std::string UnsavedBestScores();
// At the end of a run whose last save failed: the player is told (a notice) which best scores
// are lost, and the folder they could not be saved in.
void TellLostRecords();
