#include "shell/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "core/backdrop.h"
#include "core/frame_pacing.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "core/player_settings.h"
#include "platform/kit.h"
#include "shell/game.h"
#include "shell/save_question.h"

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

// The frames on which the player tapped, on the running kit; false when the player stopped it
// (ESCAPE, the window closed).
bool TapAlong(const CalibrationStep& step, std::vector<int>& taps) {
  const int click = step.click ? LoadSound("load/click.ogg", 3, -1) : -1;
  if (step.click) SetSoundVolume(ScaledVolume(255, gameState.settings.effectsVolume), click);

  const int tapKey = gameState.settings.menuKeys[kEnterKey];
  const int lastFrame = kFirstBeat + kCalibrationBeats * kCalibrationBeatFrames;
  // Taps count from half a beat before the first beat that is not only heard.
  const int firstTap = kFirstBeat + kHeardBeats * kCalibrationBeatFrames - kCalibrationBeatFrames / 2;
  bool tapHeld = true;  // a key held from before counts once released
  for (int frame = 0; frame < lastFrame; ++frame) {
    if (PumpMessages() != 0 || IsKeyDown(kEscapeScanCode) != 0) return false;
    const bool down = IsKeyDown(tapKey) != 0;
    if (down && !tapHeld && frame >= firstTap) taps.push_back(frame);
    tapHeld = down;
    if (step.click && frame >= kFirstBeat && (frame - kFirstBeat) % kCalibrationBeatFrames == 0)
      StartSound(click, kSoundOnce, 1);
    if (ClearScreen() != 0) return false;
    DrawBackdrop();
    DrawCalibrationFrame(step, frame);
    WaitNextFrame();
    PresentFrame();
  }
  return true;
}

// Between two steps, in the first one's window: its answer and what comes next, until ENTER
// starts it (true) or ESCAPE or a closed window ends the calibration (false). A player may read
// as long as they like.
bool WaitForNextStep(const std::string& answer, const CalibrationStep& next) {
  const int white = gameState.colorWhite;
  const int enter = gameState.settings.menuKeys[kEnterKey];
  bool enterHeld = true;
  while (PumpMessages() == 0 && IsKeyDown(kEscapeScanCode) == 0) {
    const bool down = IsKeyDown(enter) != 0;
    if (down && !enterHeld) return true;
    enterHeld = down;
    if (ClearScreen() != 0) return false;
    DrawBackdrop();
    DrawTextFormatted(120, 80, white, "%s", answer.c_str());
    DrawTextFormatted(120, 140, white, "%s", next.lines[0]);
    DrawTextFormatted(120, 170, white, "%s", next.lines[1]);
    DrawTextFormatted(120, 200, white, "Press ENTER to start, ESCAPE to stop.");
    WaitNextFrame();
    PresentFrame();
  }
  return false;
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

int RunCalibration(std::vector<SettingValue>* toSave) {
  std::vector<SettingValue> found;
  constexpr size_t kStepCount = std::size(kSteps);
  for (size_t index = 0; index < kStepCount; ++index) {
    const CalibrationStep& step = kSteps[index];
    if (StartKit() != 0) return -1;
    std::vector<int> taps;
    const bool finished = TapAlong(step, taps);
    int offsetMs = 0;
    const bool measured = CalibratedOffset(taps, kFirstBeat, offsetMs);
    std::string answer;
    if (measured) {
      const std::string lateness = std::to_string(offsetMs < 0 ? -offsetMs : offsetMs) + " ms " +
                                   (offsetMs < 0 ? "before" : "after") + " the " + step.source;
      const std::string line = std::string(step.setting) + " = " + std::to_string(offsetMs);
      answer = "Your taps came " + lateness + ": " + line;
      std::printf("Your taps came %s on average. Put this line in lumaroc.ini:\n%s\n",
                  lateness.c_str(), line.c_str());
      found.push_back({step.setting, std::to_string(offsetMs)});
    } else if (index == 0) {
      std::printf("Only %d taps were made; at least %d are needed. Try again.\n",
                  static_cast<int>(taps.size()), kCalibrationMinTaps);
    } else {
      std::printf("The second step was not finished (%d taps of at least %d): %s stays as it is.\n",
                  static_cast<int>(taps.size()), kCalibrationMinTaps, step.setting);
    }
    std::fflush(stdout);
    const bool next = measured && finished && index + 1 < kStepCount &&
                      WaitForNextStep(answer, kSteps[index + 1]);
    if (!next && toSave != nullptr && !found.empty()) {
      std::vector<std::string> lines;
      for (const SettingValue& value : found) lines.push_back(value.name + " = " + value.value);
      if (AskToSaveSettings(lines)) *toSave = found;
    }
    EndPlatform();
    if (found.empty()) return 1;
    if (!next) break;
  }
  return 0;
}
