// Key scripts from any bytes, as a replay a player was sent: parsed with its settings line and
// the header of a library play's log, then played by the game headless for up to 120 frames
// (without content: the frames cost little).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/player_settings.h"
#include "game_folder.h"
#include "key_script.h"
#include "os/log.h"
#include "shell/play_log_header.h"
#include "sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzGameFolder folder;
  ShowProblemReports(false);  // the missing content, told at every run
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<KeyEvent> events;
  std::string error;
  if (!ParseKeyScript(text, events, error)) {
    if (error.empty() || error.size() > 400) std::abort();
    return 0;
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const KeyEvent& e = events[i];
    if (e.frame < 0 || e.stallMilliseconds < 0 || (i > 0 && events[i - 1].frame > e.frame))
      std::abort();
  }
  PlayerSettings player;
  if (!ReadKeyScriptSettings(text, player, error)) return 0;
  CarriedState carried;
  bool namesChart = false;
  if (!ReadCarriedState(text, &carried, &namesChart, &error)) {
    if (error.empty() || error.size() > 400) std::abort();
    return 0;
  }

  SimOptions options;
  options.keysText = text;
  options.frames = 120;
  const SimResult result = RunSim(options);
  // A library play's log needs its songs folders, which this run has none of: refused, said why.
  if (namesChart) {
    if (result.ok || result.error.empty()) std::abort();
    return 0;
  }
  if (!result.ok || result.framesRun > 120) std::abort();
  return 0;
}
