/*
 * Links the result screen to the library's plays: finds the chart just played, reads its earlier
 * best and builds the record of the new play. The best has to be read before the play is saved,
 * and GradePlay has to run before the save, which copies its grade.
 */
#include "results/library_result.h"

#include <utility>

#include "core/game_state.h"
#include "library/library_shelf.h"

namespace {

const LibraryChart* ChosenChart() {
  const SongSelection& chosen = gameState.songSelection;
  // A songIndex of 0 or more is a built-in song, which has no library chart.
  if (chosen.songIndex >= 0) return nullptr;
  const LibrarySong* song = ShelfSongAt(chosen.librarySong);
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (song == nullptr || chosen.libraryChart < 0 || static_cast<size_t>(chosen.libraryChart) >= song->charts.size())
    return nullptr;
  return &song->charts[static_cast<size_t>(chosen.libraryChart)];
}

}  // namespace

bool LibraryPlayShown() { return ChosenChart() != nullptr; }

int32_t LibraryBestBeforePlay() {
  const LibraryChart* chart = ChosenChart();
  const int32_t points = chart == nullptr ? 0 : ShelfBestOf(chart->identity).points;
  return points >= 0 && points <= kMostLibraryPoints ? points : 0;
}

void SaveLibraryPlay() {
  const LibraryChart* chart = ChosenChart();
  if (chart == nullptr) return;
  PlayRecord record;
  record.date = PlayDateNow();
  record.chart = chart->identity;
  record.difficulty = chart->facts.difficulty;
  // The play's counts went back to rest as it ended; its judged rows are kept until the next.
  const PlayTiming& timing = gameState.play.timing;
  for (int i = 0; i < timing.count && i < kLibraryChartRows; ++i) {
    const Judgement judgement = timing.hits[i].judgement;
    // Each comparison adds 1 or 0, so a Great raises greats and leaves the other two alone.
    record.greats += judgement == JudgementGreat;
    record.goods += judgement == JudgementGood;
    record.misses += judgement == JudgementMiss;
  }
  record.points = gameState.scoreTally.pointsEarned;
  record.grade = gameState.result.playGrade;
  const std::string log = TakeShelfKeyLog();
  record.keyLog.assign(log.begin(), log.end());
  ShelfSavePlay(std::move(record));
}
