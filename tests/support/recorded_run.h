// A whole run of the game by RunSim that keeps a snapshot of the game's state after every frame
// and the kit's call log of the run.
#pragma once

#include <functional>
#include <vector>

#include "call_log_reader.h"
#include "core/game_state.h"
#include "sim.h"
#include "test_support.h"

template <typename Snapshot>
struct RecordedRun {
  SimResult result;
  std::vector<Snapshot> frames;  // frames[f]: the state after frame f
  CallLog calls;

  // Runs the game with options. After each frame, snapshot(scene) is kept, scene being the
  // scene that frame ran, and then options.afterFrame is called, which may read frames.
  void Run(SimOptions options, const std::function<Snapshot(GameScene scene)>& snapshot) {
    const TempDir logFolder;
    options.callsFile = logFolder / "calls.txt";
    GameScene sceneOfFrame = SceneTitle;  // every run starts on the title
    const std::function<void(int)> then = options.afterFrame;
    options.afterFrame = [&](int frame) {
      frames.push_back(snapshot(sceneOfFrame));
      sceneOfFrame = gameState.currentScene;
      if (then) then(frame);
    };
    result = RunSim(options);
    calls = CallLog(ReadText(options.callsFile));
  }
};
