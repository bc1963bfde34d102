#include "game_content.h"

#include "platform/headless_host.h"
#include "shell/game.h"
#include "test_support.h"

namespace {

struct Picture {
  const char* name;
  int width, height;
};
// Every picture at the size the game cuts it into cells.
constexpr Picture kPictures[] = {
    {"title1.png", 320, 120}, {"title2.png", 320, 120}, {"selectMusic1.png", 240, 60},
    {"mininumber.png", 250, 25}, {"rank.png", 400, 40},  {"selectlv.png", 200, 100},
    {"ball.png", 42, 14},      {"hole.png", 150, 50},   {"number.png", 500, 50},
    {"system1.png", 150, 120},
};

constexpr int kSoundFrames = 44100;  // one second

// A few rows inside the second of music: every arrow, a two-note row, and the W S A D set.
const std::vector<ChartRow> kSongChart = {
    {20, {0}}, {30, {1, 2}}, {40, {3}}, {48, {4}}, {56, {5, 7}}, {64, {6}},
};

}  // namespace

const std::vector<ContentFile>& ContentFiles() {
  static const std::vector<ContentFile> files = [] {
    std::vector<ContentFile> list;
    for (const Picture& p : kPictures) list.push_back({p.name, -1});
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

void WriteContentSet(const std::string& dir) {
  MakeDirs(dir);
  uint32_t colour = 0xFF204080;
  for (const Picture& p : kPictures) WriteSolidPng(dir + "/" + p.name, p.width, p.height, colour += 0x1020);
  // The sounds differ in pitch so that no two files are the same bytes.
  WriteSineOgg(dir + "/title.ogg", kSoundFrames, 330, 0.3);
  for (int song = 0; song < kSongCount; ++song) {
    const std::string n = std::to_string(song);
    WriteSineOgg(dir + "/demomusic_" + n + ".ogg", kSoundFrames, 440 + 20 * song, 0.3);
    WriteSineOgg(dir + "/music_" + n + ".ogg", kSoundFrames, 550 + 20 * song, 0.3);
    WriteChart(dir + "/score_" + n + ".sco", kSongChart);
  }
}

GameRound PlayRound(const std::string& dir, int song, int level) {
  // Enter through the title; Down to the song, a wheel step apart; Enter opens the level box,
  // Down picks level 2, Enter starts; then Enter every fourth frame leaves the result.
  std::string keys = "0 +ENTER\n81 -ENTER\n";
  int frame = 83;
  for (int step = 0; step < song; ++step, frame += 16)
    keys += std::to_string(frame) + " +DOWN\n" + std::to_string(frame + 1) + " -DOWN\n";
  frame += 14;
  keys += std::to_string(frame) + " +ENTER\n" + std::to_string(frame + 1) + " -ENTER\n";
  if (level == 2)
    keys += std::to_string(frame + 2) + " +DOWN\n" + std::to_string(frame + 3) + " -DOWN\n";
  keys += std::to_string(frame + 4) + " +ENTER\n" + std::to_string(frame + 5) + " -ENTER\n";
  for (int f = frame + 20; f < kRoundFrameCap; f += 4)
    keys += std::to_string(f) + " +ENTER\n" + std::to_string(f + 2) + " -ENTER\n";

  GameRound round;
  SimOptions options;
  options.dir = dir;
  options.keysText = keys;
  options.autoplay = true;
  options.frames = kRoundFrameCap;
  options.afterFrame = [&](int) {
    if (gameState.currentScene == ScenePlay && round.playedSong < 0) {
      round.playedSong = gameState.songSelection.songIndex;
      round.playedLevel = gameState.songSelection.level;
    }
    if (gameState.currentScene == SceneResult) round.reachedResult = true;
    if (gameState.currentScene == SceneSelect && round.reachedResult && !round.backToSelect) {
      round.backToSelect = true;
      RequestHeadlessQuit();
    }
  };
  round.sim = RunSim(options);
  return round;
}
