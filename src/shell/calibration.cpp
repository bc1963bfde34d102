#include "shell/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/backdrop.h"
#include "core/frame_pacing.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "core/player_settings.h"
#include "platform/kit.h"
#include "shell/game.h"

namespace {

constexpr int kFirstBeat = 60;       // a second to settle after the window opens
constexpr int kHeardBeats = 4;       // taps count from the fifth beat
constexpr int kFlashFrames = 6;

// One step: a steady beat shown by a flashing square, heard as a click in the first step.
struct CalibrationStep {
  const char* lines[3];
  bool click;
  const char* source;   // what the taps are measured against, in the result
  const char* setting;  // the line to put in lumaroc.ini
};

const CalibrationStep kSteps[] = {
    {{"Tap ENTER on every click, as the square flashes.", "The first four clicks are only to listen to.",
      "ESCAPE stops."},
     true, "clicks", "offset"},
    // Without sound the taps follow the picture alone: how late the display shows it.
    {{"Now without sound: tap ENTER as the square flashes.", "The first four flashes are only to watch.",
      "ESCAPE stops."},
     false, "flashes", "visual_offset"},
};

void DrawCalibrationFrame(const CalibrationStep& step, int frame) {
  const int white = gameState.colorWhite;
  for (int line = 0; line < 3; ++line) DrawTextFormatted(120, 80 + 30 * line, white, step.lines[line]);
  const int sinceBeat = (frame - kFirstBeat) % kCalibrationBeatFrames;
  if (frame >= kFirstBeat && sinceBeat < kFlashFrames) DrawRect(280, 220, 360, 300, white, 1);
  DrawRect(280, 220, 360, 300, white, 0);
}

// The frames on which the player tapped, in a session of the kit of its own; false when the kit
// cannot be started.
bool TapAlong(const CalibrationStep& step, std::vector<int>& taps) {
  if (StartKit() != 0) return false;
  const int click = step.click ? LoadSound("load/click.ogg", 3, -1) : -1;
  if (step.click) SetSoundVolume(ScaledVolume(255, gameState.settings.effectsVolume), click);

  const int tapKey = gameState.settings.menuKeys[kEnterKey];
  const int lastFrame = kFirstBeat + kCalibrationBeats * kCalibrationBeatFrames;
  // Taps count from half a beat before the first beat that is not only heard.
  const int firstTap = kFirstBeat + kHeardBeats * kCalibrationBeatFrames - kCalibrationBeatFrames / 2;
  bool tapHeld = true;  // a key held from before counts once released
  for (int frame = 0; frame < lastFrame; ++frame) {
    if (PumpMessages() != 0 || IsKeyDown(kEscapeScanCode) != 0) break;
    const bool down = IsKeyDown(tapKey) != 0;
    if (down && !tapHeld && frame >= firstTap) taps.push_back(frame);
    tapHeld = down;
    if (step.click && frame >= kFirstBeat && (frame - kFirstBeat) % kCalibrationBeatFrames == 0)
      StartSound(click, kSoundOnce, 1);
    if (ClearScreen() != 0) break;
    DrawBackdrop();
    DrawCalibrationFrame(step, frame);
    WaitNextFrame();
    PresentFrame();
  }
  EndPlatform();
  return true;
}

}  // namespace

bool CalibratedOffset(const std::vector<int>& tapFrames, int firstBeat, int& offsetMs) {
  if (static_cast<int>(tapFrames.size()) < kCalibrationMinTaps) return false;
  double total = 0;
  for (const int tap : tapFrames) {
    const int beat = static_cast<int>(std::lround(double(tap - firstBeat) / kCalibrationBeatFrames));
    total += (tap - firstBeat - beat * kCalibrationBeatFrames) * 1000.0 / 60.0;
  }
  const long mean = std::lround(total / tapFrames.size());
  offsetMs = static_cast<int>(std::clamp<long>(mean, -kOffsetLimitMs, kOffsetLimitMs));
  return true;
}

int RunCalibration() {
  for (const CalibrationStep& step : kSteps) {
    std::vector<int> taps;
    if (!TapAlong(step, taps)) return -1;
    int offsetMs = 0;
    if (!CalibratedOffset(taps, kFirstBeat, offsetMs)) {
      std::printf("Only %d taps were made; at least %d are needed. Try again.\n",
                  static_cast<int>(taps.size()), kCalibrationMinTaps);
      return 1;
    }
    std::printf(
        "Your taps came %d ms %s the %s on average. Put this line in lumaroc.ini:\n"
        "%s = %d\n",
        offsetMs < 0 ? -offsetMs : offsetMs, offsetMs < 0 ? "before" : "after", step.source,
        step.setting, offsetMs);
    std::fflush(stdout);
  }
  return 0;
}
