// Placeholder until the results land.
#include "results/grading.h"
#include "results/record_file.h"
#include "results/result_scene.h"

// Stores no records: loading and updating both answer -1, their failure value, and the empty
// resets leave the globals untouched.
ResultSceneState resultSceneState;
RankGrade playGrade;
int32_t shownScore;
void ResetRecordTable() {}
int32_t LoadRecords() { return -1; }
int32_t UpdateRecord() { return -1; }
void ResetResultSceneState() {}
void DrawResultBestScore() {}
int32_t ResultScene() { return 1; }
