/*
 * Counts frames from zero, starts a click every 36th one from frame 60 on, and notes the frames on
 * which the tap key goes down. RunCalibration holds the kit from StartKit to EndPlatform and only
 * then hands its taps to CalibratedOffset, which is plain arithmetic and needs no kit. Click,
 * flash and taps share the one loop counter, so lateness is measured in whole frames and turned
 * into milliseconds at 60 frames a second.
 */
#include "shell/calibration.h"

#include <cmath>
#include <cstdio>

#include "core/backdrop.h"
#include "core/frame_pacing.h"
#include "core/game_state.h"
#include "core/player_settings.h"
#include "platform/kit.h"
#include "shell/game.h"

namespace {

constexpr int kFirstBeat = 60;       // a second to settle after the window opens
constexpr int kHeardBeats = 4;       // taps count from the fifth beat
constexpr int kFlashFrames = 6;
constexpr int kEscapeScanCode = 1;

void DrawCalibrationFrame(int frame) {
  const int white = gameState.colorWhite;
  DrawTextFormatted(120, 80, white, "Tap ENTER on every click, as the square flashes.");
  DrawTextFormatted(120, 110, white, "The first four clicks are only to listen to.");
  DrawTextFormatted(120, 140, white, "ESCAPE stops.");
  // Negative before the first beat (frame 59 gives -1) and so below kFlashFrames, hence the
  // separate test of `frame`.
  const int sinceBeat = (frame - kFirstBeat) % kCalibrationBeatFrames;
  if (frame >= kFirstBeat && sinceBeat < kFlashFrames) DrawRect(280, 220, 360, 300, white, 1);
  DrawRect(280, 220, 360, 300, white, 0);
}

}  // namespace

bool CalibratedOffset(const std::vector<int>& tapFrames, int firstBeat, int& offsetMs) {
  // Leaves offsetMs untouched, and keeps the division by the number of taps away from zero.
  if (static_cast<int>(tapFrames.size()) < kCalibrationMinTaps) return false;
  double total = 0;
  for (const int tap : tapFrames) {
    // Rounds to the nearest beat, so early taps count as negative: with firstBeat 60, a tap on 207
    // is 147 / 36 = 4.08, beat 4, 3 frames or 50 ms late.
    const int beat = static_cast<int>(std::lround(double(tap - firstBeat) / kCalibrationBeatFrames));
    total += (tap - firstBeat - beat * kCalibrationBeatFrames) * 1000.0 / 60.0;
  }
  // A tap may lie half a beat, 300 ms, from its beat, so the mean can pass the 200 that the offset
  // setting accepts.
  const long mean = std::lround(total / tapFrames.size());
  offsetMs = static_cast<int>(mean < -200 ? -200 : mean > 200 ? 200 : mean);
  return true;
}

int RunCalibration() {
  if (StartKit() != 0) return -1;
  const int click = LoadSound("load/click.ogg", 3, -1);
  SetSoundVolume(ScaledVolume(255, gameState.settings.effectsVolume), click);

  const int tapKey = gameState.settings.menuKeys[kEnterKey];
  // 60 + 32 * 36 = 1212: the last click is on frame 1176, with a whole beat left after it.
  const int lastFrame = kFirstBeat + kCalibrationBeats * kCalibrationBeatFrames;
  // Taps count from half a beat before the first beat that is not only heard.
  const int firstTap = kFirstBeat + kHeardBeats * kCalibrationBeatFrames - kCalibrationBeatFrames / 2;
  std::vector<int> taps;
  bool tapHeld = true;  // a key held from before counts once released
  for (int frame = 0; frame < lastFrame; ++frame) {
    // Leaving early still goes on to the result, from the taps made so far.
    if (PumpMessages() != 0 || IsKeyDown(kEscapeScanCode) != 0) break;
    const bool down = IsKeyDown(tapKey) != 0;
    if (down && !tapHeld && frame >= firstTap) taps.push_back(frame);
    tapHeld = down;
    if (frame >= kFirstBeat && (frame - kFirstBeat) % kCalibrationBeatFrames == 0)
      StartSound(click, 1, 1);
    if (ClearScreen() != 0) break;
    DrawBackdrop();
    DrawCalibrationFrame(frame);
    WaitNextFrame();
    PresentFrame();
  }
  EndPlatform();

  int offsetMs = 0;
  if (!CalibratedOffset(taps, kFirstBeat, offsetMs)) {
    std::printf("Only %d taps were made; at least %d are needed. Try again.\n",
                static_cast<int>(taps.size()), kCalibrationMinTaps);
    return 1;
  }
  std::printf(
      "Your taps came %d ms %s the clicks on average. Put this line in lumaroc.ini:\n"
      "offset = %d\n",
      offsetMs < 0 ? -offsetMs : offsetMs, offsetMs < 0 ? "before" : "after", offsetMs);
  return 0;
}
