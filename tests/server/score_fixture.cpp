#include "score_fixture.h"

#include <filesystem>

#include "core/game_state.h"
#include "core/rules_version.h"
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
