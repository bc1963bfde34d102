/*
 * Runs a frame loop of its own on a window that is already open: it looks for a new key press,
 * then draws the question again. A closed window or a failed clear answers no, so only an ENTER
 * press leads to saving.
 */
#include "shell/save_question.h"

#include "core/backdrop.h"
#include "core/frame_pacing.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "platform/kit.h"
#include "shell/settings.h"

namespace {
constexpr int kLineHeight = 22;
}  // namespace

bool AskToSaveSettings(const std::vector<std::string>& lines) {
  const int white = gameState.colorWhite;
  const int enter = gameState.settings.menuKeys[kEnterKey];
  // Both start as held, so the press that ended the screen before does not answer this question.
  bool enterHeld = true, escapeHeld = true;
  while (PumpMessages() == 0) {
    const bool enterDown = IsKeyDown(enter) != 0, escapeDown = IsKeyDown(kEscapeScanCode) != 0;
    if (enterDown && !enterHeld) return true;
    if (escapeDown && !escapeHeld) return false;
    enterHeld = enterDown;
    escapeHeld = escapeDown;
    if (ClearScreen() != 0) return false;
    DrawBackdrop();
    DrawTextFormatted(40, 40, white, "Save these lines in your %s?", kSettingsFileName);
    int y = 90;
    for (const std::string& line : lines) {
      DrawTextFormatted(60, y, white, "%s", line.c_str());
      y += kLineHeight;
    }
    DrawTextFormatted(40, y + kLineHeight, white, "ENTER saves them, ESCAPE does not.");
    WaitNextFrame();
    PresentFrame();
  }
  return false;
}
