/*
 * Turns the state a play starts from into two comment lines of a key script and reads them back.
 * CarriedStateNow copies the values out of gameState and CarriedStateLines prints them.
 * ReadCarriedState parses a whole script into a CarriedState without touching gameState, so a
 * script can be refused before ApplyCarriedState changes the game. A value that is added must go
 * into the copy, the printed line, the reader with its word count, and the apply.
 */
#include "shell/play_log_header.h"

#include <cstdio>
#include <climits>
#include <sstream>
#include <utility>
#include <vector>

#include "os/number_text.h"

namespace {

// "name=value" words; false for a word without '=' or a name given twice.
bool SplitWords(const std::string& text, std::vector<std::pair<std::string, std::string>>* words) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    const size_t equals = word.find('=');
    // The first '=' splits the word, so "a=b=c" is the name a with the value "b=c". An empty name
    // is refused here, while an empty value is left to the reader of that value.
    if (equals == std::string::npos || equals == 0) return false;
    for (const auto& seen : *words)
      if (seen.first == word.substr(0, equals)) return false;
    words->emplace_back(word.substr(0, equals), word.substr(equals + 1));
  }
  return true;
}

// *value is written only once the text has passed the limits, so a refused text leaves it as it
// was.
bool Whole(const std::string& text, int32_t low, int32_t high, int32_t* value) {
  long read = 0;
  if (!ParseWholeNumber(text, static_cast<long>(low), static_cast<long>(high), read)) return false;
  *value = static_cast<int32_t>(read);
  return true;
}

// "A,B,C": three whole numbers.
bool Pacing(const std::string& text, FramePacing* pacing) {
  // Without a first comma b becomes npos as well, so the one test below covers a text with no
  // comma and one with a single comma. In "9,-120,4500" a is 1 and b is 6, and the middle piece is
  // the 4 characters from 2.
  const size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
  if (b == std::string::npos) return false;
  return Whole(text.substr(0, a), 0, 59, &pacing->frameIndex) &&
         Whole(text.substr(a + 1, b - a - 1), INT32_MIN, INT32_MAX, &pacing->cycleStart) &&
         Whole(text.substr(b + 1), INT32_MIN, INT32_MAX, &pacing->lastTick);
}

// One '0' or '1' for each key, key 0 first. The length is checked before the loop, so text[k]
// stays inside the text.
bool Armed(const std::string& text, KeyPressState* keys) {
  if (text.size() != kGameKeyCount) return false;
  for (int k = 0; k < kGameKeyCount; ++k) {
    if (text[k] != '0' && text[k] != '1') return false;
    keys->armed[k] = text[k] == '1';
  }
  return true;
}

bool ReadCarried(const std::string& text, CarriedState* state) {
  std::vector<std::pair<std::string, std::string>> words;
  // SplitWords lets no name come twice and an unknown name fails below, so a count of seven means
  // that each of the seven names is there once, in whatever order. On false the state may be
  // partly filled.
  if (!SplitWords(text, &words) || words.size() != 7) return false;
  for (const auto& [name, value] : words) {
    int32_t bits = 0;
    const bool ok = name == "clock"       ? Whole(value, 0, INT32_MAX, &state->clock)
                    : name == "pacing"    ? Pacing(value, &state->pacing)
                    : name == "effect"    ? Whole(value, 0, 5, &state->effectTimer)
                    : name == "judgement" ? Whole(value, 0, 3, &state->lastJudgement)
                    : name == "direction" ? Whole(value, 0, 7, &state->pressedDirection)
                    : name == "armed"     ? Armed(value, &state->playKeys)
                    : name == "pressed"   ? Whole(value, 0, (1 << kGameKeyCount) - 1, &bits)
                                          : false;
    if (!ok) return false;
    // pressedBits is unsigned while Whole writes an int32_t, so the mask goes through bits. Its
    // upper limit has one bit set for each key, so a bit beyond the last key is refused.
    if (name == "pressed") state->playKeys.pressedBits = static_cast<uint32_t>(bits);
  }
  return true;
}

}  // namespace

CarriedState CarriedStateNow(const std::string& chartKey, int32_t clock) {
  const PlayState& p = gameState.play;
  CarriedState state;
  state.chartKey = chartKey;
  state.clock = clock;
  state.pacing = gameState.framePacing;
  state.effectTimer = p.effectTimer;
  state.lastJudgement = p.lastJudgement;
  state.pressedDirection = p.pressedDirection;
  state.playKeys = gameState.playKeys;
  return state;
}

CarriedState BuiltInCarriedStateNow(int32_t song, int32_t level, int32_t clock) {
  CarriedState state = CarriedStateNow("", clock);
  state.builtInSong = song;
  state.builtInLevel = level;
  return state;
}

std::string CarriedStateLines(const CarriedState& state) {
  std::string armed;
  for (int k = 0; k < kGameKeyCount; ++k) armed += state.playKeys.armed[k] ? '1' : '0';
  char line[256];
  // With every number at its longest the line takes about 160 characters and one more for each
  // key, which fits the buffer. The names must match those ReadCarried looks for.
  std::snprintf(line, sizeof line, "%s clock=%d pacing=%d,%d,%d effect=%d judgement=%d direction=%d armed=%s pressed=%u\n",
                kPlayCarriedMark, state.clock, state.pacing.frameIndex, state.pacing.cycleStart, state.pacing.lastTick,
                state.effectTimer, state.lastJudgement, state.pressedDirection, armed.c_str(),
                static_cast<unsigned>(state.playKeys.pressedBits));
  // builtInSong is -1 unless a built-in song was played, so its sign picks the form: song 2 at
  // level 1 gives "# chart: built-in 2 1".
  const std::string chart = state.builtInSong >= 0 ? std::string(kPlayBuiltInWord) + " " +
                                                        std::to_string(state.builtInSong) + " " +
                                                        std::to_string(state.builtInLevel)
                                                  : state.chartKey;
  return std::string(kPlayChartMark) + " " + chart + "\n" + line;
}

bool ReadCarriedState(const std::string& script, CarriedState* state, bool* named, std::string* error) {
  std::istringstream lines(script);
  std::string line;
  bool carried = false;
  *named = false;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "line " + std::to_string(number) + ": ";
    if (line.rfind(kPlayChartMark, 0) == 0) {
      // sizeof counts the mark's closing zero, hence the 1 taken off.
      std::istringstream words(line.substr(sizeof kPlayChartMark - 1));
      std::string key, song, level, extra;
      const bool builtIn = (words >> key) && key == kPlayBuiltInWord;
      bool ok = !*named && !key.empty();
      // Reading one more word has to fail: that is how words left over at the end of the line are
      // noticed.
      if (builtIn)
        ok = ok && (words >> song >> level) && !(words >> extra) && Whole(song, 0, kSongCount - 1, &state->builtInSong) &&
             Whole(level, 1, 2, &state->builtInLevel);
      else
        ok = ok && !(words >> extra);
      if (!ok) {
        *error = where + (*named  ? "a second chart line"
                          : builtIn ? "a built-in chart line names a song 0-" + std::to_string(kSongCount - 1) +
                                          " and a level 1-2"
                                    : "a chart line names one chart");
        return false;
      }
      if (!builtIn) state->chartKey = key;
      *named = true;
    } else if (line.rfind(kPlayCarriedMark, 0) == 0) {
      // carried is tested first, so a second line is refused before it can overwrite the values of
      // the first.
      if (carried || !ReadCarried(line.substr(sizeof kPlayCarriedMark - 1), state)) {
        *error = where + (carried ? "a second carried line" : "the carried line cannot be read");
        return false;
      }
      carried = true;
    }
  }
  // Tested after the last line, so the two header lines may stand in either order.
  if (carried && !*named) {
    *error = "a carried line without a chart line";
    return false;
  }
  return true;
}

void ApplyCarriedState(const CarriedState& state) {
  PlayState& p = gameState.play;
  gameState.framePacing = state.pacing;
  p.effectTimer = state.effectTimer;
  p.lastJudgement = state.lastJudgement;
  p.pressedDirection = state.pressedDirection;
  gameState.playKeys = state.playKeys;
}
