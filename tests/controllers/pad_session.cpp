/*
 * Builds bindings from settings text, drives the SDL host by single boundaries, and runs the whole
 * game under a schedule. A game run sets up the global settings and pad bindings first, selects
 * the host, and gathers its results after the game returns. The game state and the SDL host are
 * shared, so runs follow one another.
 */
#include "pad_session.h"

#include <gtest/gtest.h>

#include "core/game_keys.h"
#include "platform/canvas.h"
#include "platform/sdl/sdl_host.h"
#include "shell/game.h"
#include "shell/key_recorder.h"
#include "shell/settings.h"
#include "test_support.h"

PadBindings BindingsFrom(const std::string& settingsText, PlayerSettings* player) {
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsText(settingsText, "test.ini", settings, problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  // Conflicting pad lines fail the test too, although each may be readable alone.
  EXPECT_EQ(PadConflict(settings.pads), "");
  if (player != nullptr) *player = settings.player;
  return PadBindingsOf(settings);
}

HostSession::HostSession(const PadBindings& bindings) {
  SetSdlPadBindings(bindings);
  if (SdlHost().Init({"Lumaroc", false}) != 0) throw std::runtime_error("the SDL host did not start");
  const std::vector<uint32_t> canvas(kCanvasWidth * kCanvasHeight, 0xFF000000);
  SdlHost().Present(canvas.data());
  Boundary();
}

HostSession::~HostSession() { SdlHost().End(); }

void HostSession::Boundary() { SdlHost().PumpMessages(); }

std::string HostSession::KeysDown() {
  std::string keys;
  for (const KeyInfo& key : kKeyTable)
    if (SdlHost().IsKeyDown(key.scanCode)) keys += std::string(keys.empty() ? "" : " ") + key.name;
  return keys;
}

void NoteCounts(PlayCounts& counts) {
  const PlayState& p = gameState.play;
  // Cleared counts are skipped, so the last real ones survive the play's end.
  if (gameState.currentScene == ScenePlay && p.greatCount + p.goodCount + p.missCount > 0)
    counts = {p.greatCount, p.goodCount, p.missCount};
}

PlayOutcome RunGameWith(const std::string& dir, const PlayerSettings& player,
                        const PadBindings& bindings, ScheduledHost& host,
                        const std::string& recordTo) {
  ScopedWorkingDirectory inside(Utf8Path(dir));
  gameState.settings = player;
  SetSdlPadBindings(bindings);
  std::unique_ptr<Host> recorder;
  PlayOutcome outcome;
  if (!recordTo.empty()) {
    Settings settings;
    settings.player = player;
    std::string error;
    recorder = StartKeyRecorder(host, recordTo, PlaySettingsWords(settings), error);
    if (recorder == nullptr) {
      ADD_FAILURE() << error;
      return outcome;
    }
  }
  // The recorder wraps the scheduled host, so the schedule runs either way.
  SelectHost(recorder != nullptr ? recorder.get() : &host);
  outcome.status = RunGame();
  SelectHost(nullptr);
  // Destroyed after it is deselected and before the caller reads its file.
  recorder.reset();
  outcome.counts = host.counts;
  outcome.pointsEarned = gameState.scoreTally.pointsEarned;
  outcome.pointsPossible = gameState.scoreTally.pointsPossible;
  outcome.recordFile = ReadBytes(Utf8Path(dir + "/data/record.rec"));
  return outcome;
}
