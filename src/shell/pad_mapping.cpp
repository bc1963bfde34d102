#include "shell/pad_mapping.h"

#include "core/backdrop.h"
#include "core/frame_pacing.h"
#include "core/game_keys.h"
#include "core/game_state.h"
#include "platform/kit.h"
#include "shell/game.h"
#include "shell/save_question.h"

namespace {

const char* const kPrompts[kPadActionCount] = {
    "UP",           "DOWN",         "LEFT",         "RIGHT",
    "UP (W)",       "DOWN (S)",     "LEFT (A)",     "RIGHT (D)",
    "ENTER",        "MENU UP",      "MENU DOWN",    "MENU LEFT",
    "MENU RIGHT",   "ESCAPE"};

// The order of asking: the four arrows, then what a pad with few buttons needs next (Enter,
// the menus, Escape), the second set last. Two Escapes in a row end, so a pad with nothing left
// to give stops there.
constexpr int kAskOrder[kPadActionCount] = {0, 1, 2, 3, kPadEnter, kPadMenuUp, kPadMenuUp + 1,
                                            kPadMenuUp + 2, kPadMenuUp + 3, kPadEscape,
                                            4, 5, 6, 7};

// The play's targets, where the notes of each direction end.
struct Target {
  int x, y;
};
constexpr Target kTargets[4] = {{240, 50}, {240, 430}, {50, 240}, {430, 240}};

// The action drawn: the four targets with the one asked for filled (the second set's in another
// colour, the menus' as the same places), or a key cap for Enter and Escape.
void DrawAction(int action, const char* message) {
  const int white = gameState.colorWhite;
  DrawTextFormatted(300, 200, white, "Press %s on your pad", kPrompts[action]);
  DrawTextFormatted(300, 230, white, "ESCAPE skips it, ESCAPE twice ends");
  if (message != nullptr) DrawTextFormatted(300, 260, white, "%s", message);
  if (action == kPadEnter || action == kPadEscape) {
    DrawRect(180, 200, 290, 280, white, 0);
    DrawTextFormatted(196, 232, white, action == kPadEnter ? "ENTER" : "ESC");
    return;
  }
  const int direction = action < kPadEnter ? action % 4 : action - kPadMenuUp;
  const int fill = action < 4 ? white : action < kPadEnter ? ColorFromRgb(255, 220, 60)
                                                           : ColorFromRgb(120, 200, 255);
  for (int d = 0; d < 4; ++d) {
    if (d == direction) DrawCircleShape(kTargets[d].x, kTargets[d].y, 30, fill, 1, 1);
    DrawCircleShape(kTargets[d].x, kTargets[d].y, 30, white, 0, 2);
  }
}

// Whether the input may go to the action: not on an input another action of its set has.
const char* Refusal(const std::vector<PadInput> (&chosen)[kPadActionCount], int action,
                    const PadInput& input) {
  PadBindings tried;
  for (int a = 0; a < kPadActionCount; ++a) tried.inputs[a] = chosen[a];
  tried.inputs[action] = {input};
  return PadConflict(tried).empty() ? nullptr : "That input already has another action here.";
}

}  // namespace

std::string PadMappingLines(const std::vector<PadInput> (&chosen)[kPadActionCount]) {
  std::string lines;
  for (int action = 0; action < kPadActionCount; ++action) {
    if (chosen[action].empty()) continue;
    lines += std::string("pad.") + PadActionName(action) + " =";
    for (size_t i = 0; i < chosen[action].size(); ++i)
      lines += (i == 0 ? " " : ", ") + PadInputText(chosen[action][i]);
    lines += "\n";
  }
  return lines;
}

int RunPadMapping(const PadPressSource& source, std::string& lines, bool* save) {
  if (StartKit() != 0) return -1;
  source.capture(true);
  std::vector<PadInput> chosen[kPadActionCount];
  const int escape = ScanCodeOfKeyName("ESCAPE");
  bool escapeHeld = true;  // an Escape held from before counts once released
  bool skipped = false;    // the last action was skipped with Escape
  const char* message = nullptr;
  for (int asked = 0; asked < kPadActionCount;) {
    const int action = kAskOrder[asked];
    if (PumpMessages() != 0) break;
    const bool escapeDown = IsKeyDown(escape) != 0;
    const bool escapePressed = escapeDown && !escapeHeld;
    escapeHeld = escapeDown;
    PadInput press;
    if (escapePressed) {
      if (skipped) break;
      skipped = true;
      message = nullptr;
      ++asked;
    } else if (source.take(press)) {
      message = Refusal(chosen, action, press);
      if (message == nullptr) {
        chosen[action] = {press};
        skipped = false;
        ++asked;
      }
      // One press an action: what came with it in the same frame is dropped.
      while (source.take(press)) {
      }
    }
    if (asked == kPadActionCount) break;
    if (ClearScreen() != 0) break;
    DrawBackdrop();
    DrawAction(kAskOrder[asked], message);
    WaitNextFrame();
    PresentFrame();
  }
  source.capture(false);
  lines = PadMappingLines(chosen);
  if (save != nullptr) {
    std::vector<std::string> shown;
    for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
      shown.push_back(lines.substr(at, end - at));
    *save = !shown.empty() && AskToSaveSettings(shown);
  }
  EndPlatform();
  return 0;
}
