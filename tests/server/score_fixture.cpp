/*
 * Builds the songs, keys and signed submissions that score tests start from. Content is either
 * plain generated charts or a one-song library folder; both are opened to other users once
 * written. For a library play, the song is scanned and played by the simulator on autoplay, and
 * the key log is read back from the saved play store. The result is unsigned until it is joined
 * with a player name and key, so MakeLibrarySong has to run before RecordLibraryPlay, and that
 * before SignedLibraryPlay.
 */
#include "score_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_state.h"
#include "core/rules_version.h"
#include "library/play_store.h"
#include "library/song_library.h"
#include "scores/library_submission.h"
#include "sim.h"
#include "song_files.h"
#include "test_support.h"
#include "tool_run.h"

namespace {

// A folder and all in it readable by any user (the server may run as another).
void ReadableByAll(const std::string& folder) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read |
                                      (entry.is_directory() ? fs::perms::others_exec | fs::perms::group_exec
                                                            : fs::perms::none),
                    fs::perm_options::add);
  // The recursive walk visits only what lies inside the folder, so the folder itself needs its own
  // call.
  fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
}

}  // namespace

void MakeScoreContent(const std::string& folder, int rows) {
  MakeDirs(folder + "/load");
  for (int song = 0; song < kSongCount; ++song) {
    std::vector<ChartRow> chart;
    // Rows are 20 ticks apart and cycle through columns 0 to 3: five rows fall at 60, 80, 100, 120
    // and 140, the last in column 0 again.
    for (int row = 0; row < rows; ++row) chart.push_back({60 + 20 * row, {row % 4}});
    WriteChart(folder + "/load/score_" + std::to_string(song) + ".sco", chart);
    // The music lasts a second past the last row.
    const int64_t frames = static_cast<int64_t>(60 + 20 * rows + 60) * 44100 / 60;
    WriteSineOgg(folder + "/load/music_" + std::to_string(song) + ".ogg", frames, 440, 0.1);
  }
  ReadableByAll(folder);
}

PlayerKey::PlayerKey() {
  uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
  // The public half can be dropped here because libsodium's secret key also contains it.
  crypto_sign_keypair(publicKey, secret);
}

Submission SignedPlay(const PlayerKey& key, const std::string& player, const std::string& content,
                      const std::string& keyLog) {
  Submission s;
  s.player = player;
  s.gameVersion = "1.0.0";
  s.rules = kRulesVersion;
  s.content = content;
  s.play = 0;
  s.keyLog = keyLog;
  SignSubmission(s, key.secret);
  return s;
}

void MakeLibrarySong(const std::string& songs) {
  const StepChartText easy{"dance-single", "Easy", "2", PlainNotes()};
  WriteSong(songs, "Pack", "Rain", "rain.sm", StepFileText(false, "Ame & <Kaze>", "rain.ogg", {easy}), "");
  const CommandRun sox = RunCommand("sox -q -r 44100 -c 2 -n '" + songs + "/Pack/Rain/rain.ogg' synth 12 sine 440 vol 0.3");
  EXPECT_EQ(sox.status, 0) << sox.err;
  ReadableByAll(songs);
}

RecordedLibraryPlay RecordLibraryPlay(const std::string& gameFolder, const std::string& songs) {
  RecordedLibraryPlay play;
  LibraryScan scan;
  std::string error;
  // Exactly one song is required, since the code below takes songs[0] without searching.
  if (!ScanLibrary({Utf8Path(songs)}, "", &scan, &error) || scan.songs.size() != 1) {
    ADD_FAILURE() << "the library has not its one song: " << error;
    // ADD_FAILURE does not stop the test, so the caller goes on with an empty play.
    return play;
  }
  const LibrarySong& song = scan.songs[0];
  SimOptions options;
  options.dir = gameFolder;
  options.songs = {songs};
  options.autoplay = true;
  options.output = false;
  options.keysText = "# chart: " + ChartKey(song.charts[0].identity) + "\n";
  const SimResult run = RunSim(options);
  if (!run.ok || run.libraryPlays.size() != 1) {
    ADD_FAILURE() << "the library play did not run: " << run.error;
    return play;
  }
  play.points = run.libraryPlays[0].points;
  play.greats = run.libraryPlays[0].greats;
  PlayStore store;
  std::string notice;
  // The store is opened only after the run, which is what puts the play in it.
  if (!store.Open(Utf8Path(gameFolder + "/data/" + kLibraryPlaysName), &notice, &error) || store.All().empty()) {
    ADD_FAILURE() << "no play saved: " << error;
    return play;
  }
  const std::vector<uint8_t> log = store.All().back().keyLog;
  play.keyLog.assign(log.begin(), log.end());
  if (!SetLibraryChart(song, song.charts[0], play.made, error)) ADD_FAILURE() << error;
  play.made.gameVersion = "1.0.0";
  play.made.rules = kRulesVersion;
  play.made.keyLog = play.keyLog;
  return play;
}

Submission SignedLibraryPlay(const PlayerKey& key, const std::string& player, const RecordedLibraryPlay& play) {
  // Working on a copy leaves the recording unchanged, so one run can be signed for several
  // players.
  Submission s = play.made;
  s.player = player;
  SignSubmission(s, key.secret);
  return s;
}
