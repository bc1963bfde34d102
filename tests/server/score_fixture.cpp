#include "score_fixture.h"

#include <filesystem>
#include <memory>

#include "autoplay.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "core/rules_version.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/settings.h"
#include "test_support.h"

void MakeScoreContent(const std::string& folder, int rows) {
  MakeDirs(folder + "/load");
  for (int song = 0; song < kSongCount; ++song) {
    std::vector<ChartRow> chart;
    for (int row = 0; row < rows; ++row) chart.push_back({60 + 20 * row, {row % 4}});
    WriteChart(folder + "/load/score_" + std::to_string(song) + ".sco", chart);
    // The music lasts a second past the last row.
    const int64_t frames = static_cast<int64_t>(60 + 20 * rows + 60) * 44100 / 60;
    WriteSineOgg(folder + "/load/music_" + std::to_string(song) + ".ogg", frames, 440, 0.1);
  }
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read |
                                      (entry.is_directory() ? fs::perms::others_exec | fs::perms::group_exec
                                                            : fs::perms::none),
                    fs::perm_options::add);
  fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
}

std::string RecordAutoplaySession(const std::string& gameFolder, int level, bool humanSpread) {
  TempDir played;
  std::filesystem::copy(gameFolder, played.path(), std::filesystem::copy_options::recursive);
  const int enter = ScanCodeOfKeyName("ENTER"), down = ScanCodeOfKeyName("DOWN");
  // The title left at 90, the level box opened at 170, level 2 chosen by Down, started at 190.
  struct Press {
    int frame, scanCode;
  };
  std::vector<Press> presses = {{90, enter}, {170, enter}};
  if (level == 2) presses.push_back({180, down});
  presses.push_back({190, enter});
  Settings settings;
  std::string error;
  const std::string log = played / "run.keys";
  UseHeadlessHost();
  ResetAutoplay();
  std::unique_ptr<Host> recorder =
      StartKeyRecorder(CurrentHost(), log, PlaySettingsWords(settings), error);
  if (!recorder) return "";
  int resultSeen = -1;
  HeadlessHooks hooks;
  hooks.beginFrame = [&](int frame) {
    ReleaseAllHeadlessKeys();
    for (const Press& p : presses)
      if (frame >= p.frame && frame < p.frame + 3) SetHeadlessKey(p.scanCode, true);
    if (gameState.currentScene == ScenePlay) {
      // A person's presses spread: each third row is pressed a frame after its own frame (the
      // autoplay presses a row it is late for on the next frame, inside the Great window).
      const PlayState& p = gameState.play;
      uint32_t bits = AutoplayKeys();
      const int row = p.judgeCursor;
      if (humanSpread && row % 3 == 0 && row < kChartRows && p.chartTable.rowTime[row] == p.playClock)
        bits = 0;
      HoldGameKeys(bits);
    }
    if (resultSeen >= 0 && frame >= resultSeen + 340 && frame < resultSeen + 343)
      SetHeadlessKey(enter, true);
  };
  hooks.presented = [&](int frame, const uint32_t*) {
    if (gameState.currentScene == SceneResult && resultSeen < 0) resultSeen = frame;
    if (resultSeen >= 0 && frame > resultSeen + 350 && gameState.currentScene == SceneSelect)
      RequestHeadlessQuit();
  };
  SetHeadlessHooks(hooks);
  SetHeadlessFrameLimit(20000);
  SelectHost(recorder.get());
  {
    ScopedWorkingDirectory in(played.path());
    RunGame();
  }
  SetHeadlessHooks({});
  UseHeadlessHost();
  recorder.reset();
  return ReadText(log);
}

PlayerKey::PlayerKey() {
  uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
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
