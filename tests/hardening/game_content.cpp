/*
 * Builds a small made-up set of game content and plays one headless round on it. The file list and
 * the writer walk the same picture table and song count, so a name changed in one must change in
 * the other. A round is steered by scripted menu keys and judged from the global gameState after
 * each frame.
 */
#include "game_content.h"

#include "core/content_manifest.h"
#include "menu_driver.h"
#include "platform/headless_host.h"
#include "shell/game.h"
#include "test_support.h"

namespace {

constexpr int kSoundFrames = 44100;  // one second

// A few rows inside the second of music: every arrow, a two-note row, and the W S A D set.
const std::vector<ChartRow> kSongChart = {
    {20, {0}}, {30, {1, 2}}, {40, {3}}, {48, {4}}, {56, {5, 7}}, {64, {6}},
};

}  // namespace

const std::vector<ContentFile>& ContentFiles() {
  static const std::vector<ContentFile> files = [] {
    std::vector<ContentFile> list;
    // -1 marks a file that belongs to no single song.
    for (const PictureEntry& p : kPictureEntries) list.push_back({PictureFileName(p), -1});
    list.push_back({"title.ogg", -1});
    for (int song = 0; song < kSongCount; ++song) {
      const std::string n = std::to_string(song);
      list.push_back({"demomusic_" + n + ".ogg", song});
      list.push_back({"music_" + n + ".ogg", song});
      list.push_back({"score_" + n + ".sco", song});
    }
    return list;
  }();
  return files;
}

void WriteContentSet(const std::string& gameFolder) {
  const std::string dir = gameFolder + "/load";
  MakeDirs(dir);
  uint32_t colour = 0xFF204080;
  for (const PictureEntry& p : kPictureEntries) WriteSolidPicture(gameFolder, p, colour += 0x1020);
  // The sounds differ in pitch so that no two files are the same bytes.
  WriteSineOgg(dir + "/title.ogg", kSoundFrames, 330, 0.3);
  for (int song = 0; song < kSongCount; ++song) {
    const std::string n = std::to_string(song);
    // Song 2 gets 480 here and 590 below; the bases lie 110 apart, no multiple of 20, so no demo
    // shares a pitch with a song.
    WriteSineOgg(dir + "/demomusic_" + n + ".ogg", kSoundFrames, 440 + 20 * song, 0.3);
    WriteSineOgg(dir + "/music_" + n + ".ogg", kSoundFrames, 550 + 20 * song, 0.3);
    WriteChart(dir + "/score_" + n + ".sco", kSongChart);
  }
}

GameRound PlayRound(const std::string& dir, int song, int level) {
  GameRound round;
  MenuDriver driver({{song, level}});
  SimOptions options;
  options.dir = dir;
  options.gameKeys = [&driver](int frame) { return driver.KeysForFrame(frame); };
  options.frames = kRoundFrameCap;
  options.afterFrame = [&](int) {
    // Only the first play is recorded; this relies on playedSong starting negative.
    if (gameState.currentScene == ScenePlay && round.playedSong < 0) {
      round.playedSong = gameState.songSelection.songIndex;
      round.playedLevel = gameState.songSelection.level;
    }
    if (gameState.currentScene == SceneResult) round.reachedResult = true;
    // The select scene also comes before the play, so it counts only once the result was seen.
    if (gameState.currentScene == SceneSelect && round.reachedResult && !round.backToSelect) {
      round.backToSelect = true;
      RequestHeadlessQuit();
    }
  };
  round.sim = RunSim(options);
  return round;
}
