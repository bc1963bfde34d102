/*
 * Reads pad bindings from text, writes them back, finds inputs that clash, and steadies axes and
 * switches against jitter. ParsePadInputs cuts the text at commas and ParseInput reads each piece;
 * both return an empty string for success or else a message for the user. PadConflict compares the
 * parsed inputs of actions that can be live together. A PadSwitch gets each raw change through
 * Change and is asked once a frame through FrameDown, both on the same millisecond clock.
 */
#include "platform/pad_bindings.h"

#include <cctype>
#include <sstream>

#include "os/number_text.h"
#include "os/text_trim.h"
#include "os/utf.h"

namespace {

struct HatName {
  const char* name;
  int bit;
};
constexpr HatName kHatNames[] = {
    {"up", kHatUp}, {"right", kHatRight}, {"down", kHatDown}, {"left", kHatLeft}};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int HatBit(const std::string& name) {
  for (const HatName& hat : kHatNames)
    if (name == hat.name) return hat.bit;
  // 0 stands for no such direction, and ParseInput turns it into an error.
  return 0;
}

const char* HatNameOf(int bit) {
  for (const HatName& hat : kHatNames)
    if (bit == hat.bit) return hat.name;
  return "?";
}

constexpr int kMaxInputIndex = 255;

std::string ParseInput(const std::string& given, PadInput& input) {
  std::string text = given;
  const std::string whole = Printable(given);  // as messages quote it
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return "'" + whole + "' has no ] after its device";
    input.device = Trim(text.substr(1, close - 1));
    if (input.device.empty()) return "'" + whole + "' names no device between [ and ]";
    text = Trim(text.substr(close + 1));
  }
  // Only the part after the device is lowered, so the device keeps its case for the exact
  // comparison in PadInputsMeet.
  std::istringstream in(Lower(text));
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  const std::string bad = "'" + whole + "' is not `button N`, `hat [N] up|down|left|right` or `axis N+|N- [PERCENT]`";
  if (words.empty()) return "an input is missing between commas";
  const std::string range = "0 to " + std::to_string(kMaxInputIndex);
  if (words[0] == "button") {
    input.kind = PadInputKind::Button;
    if (words.size() != 2) return bad;
    if (!ParseWholeNumber(words[1], 0, kMaxInputIndex, input.index))
      return "'" + whole + "': a button is a number from " + range;
    return {};
  }
  if (words[0] == "hat") {
    input.kind = PadInputKind::Hat;
    input.index = 0;
    // "hat 1 up" has three words and gives index 1; "hat up" has two and keeps index 0.
    if (words.size() == 3 && !ParseWholeNumber(words[1], 0, kMaxInputIndex, input.index))
      return "'" + whole + "': a hat is a number from " + range;
    if (words.size() != 2 && words.size() != 3) return bad;
    input.direction = HatBit(words.back());
    if (input.direction == 0) return "'" + whole + "': a hat's direction is up, down, left or right";
    return {};
  }
  if (words[0] == "axis") {
    input.kind = PadInputKind::Axis;
    input.threshold = kPadAxisDefaultThreshold;
    // "axis 1+" and "axis 1 +" alike.
    if (words.size() >= 3 && (words[2] == "+" || words[2] == "-")) {
      // "axis 1 + 60" becomes the words "axis", "1+" and "60", so the checks below see one form.
      words[1] += words[2];
      words.erase(words.begin() + 2);
    }
    if (words.size() != 2 && words.size() != 3) return bad;
    const std::string& axis = words[1];
    const char sign = axis.empty() ? '\0' : axis.back();
    if (sign != '+' && sign != '-') return "'" + whole + "': an axis needs its direction, + or -";
    input.direction = sign == '+' ? 1 : -1;
    if (!ParseWholeNumber(axis.substr(0, axis.size() - 1), 0, kMaxInputIndex, input.index))
      return "'" + whole + "': an axis is a number from " + range;
    if (words.size() == 3) {
      std::string percent = words[2];
      if (!percent.empty() && percent.back() == '%') percent.pop_back();
      if (!ParseWholeNumber(percent, 10, 90, input.threshold))
        return "'" + whole + "': an axis's threshold is a percent from 10 to 90";
    }
    return {};
  }
  return bad;
}

// Whether one action set holds both actions: the play keys with Escape, or Enter, the menu keys
// and Escape. A play action may share an input with a menu action, as with the keys.
bool SameSet(int a, int b) {
  const auto play = [](int action) { return action < kPadEnter || action == kPadEscape; };
  const auto menu = [](int action) { return action >= kPadEnter; };
  return (play(a) && play(b)) || (menu(a) && menu(b));
}

// In the order of the action numbers, which index this table directly.
const char* const kActionNames[kPadActionCount] = {
    "up", "down", "left", "right", "up2", "down2", "left2", "right2",
    "enter", "menu_up", "menu_down", "menu_left", "menu_right", "escape"};

}  // namespace

const char* PadActionName(int action) {
  return action >= 0 && action < kPadActionCount ? kActionNames[action] : "?";
}

std::string ParsePadInputs(const std::string& text, std::vector<PadInput>& inputs) {
  std::vector<PadInput> parsed;
  // Commas split inputs, except inside a device's brackets.
  size_t start = 0;
  bool inDevice = false;
  // Runs one step past the end, so the end of the text closes the last piece as a comma would. An
  // empty text or a trailing comma therefore leaves an empty piece, which is an error.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '[') inDevice = true;
    if (i < text.size() && text[i] == ']') inDevice = false;
    if (i < text.size() && (text[i] != ',' || inDevice)) continue;
    PadInput input;
    const std::string error = ParseInput(Trim(text.substr(start, i - start)), input);
    if (!error.empty()) return error;
    parsed.push_back(input);
    start = i + 1;
  }
  // Assigned only once every piece has parsed, so an error leaves the caller's list as it was.
  inputs = parsed;
  return {};
}

// Leaves out hat index 0 and the default threshold, which ParseInput fills in again when it reads
// the text back.
std::string PadInputText(const PadInput& input) {
  std::string text = input.device.empty() ? "" : "[" + input.device + "] ";
  switch (input.kind) {
    case PadInputKind::Button:
      return text + "button " + std::to_string(input.index);
    case PadInputKind::Hat:
      return text + "hat " + (input.index != 0 ? std::to_string(input.index) + " " : "") +
             HatNameOf(input.direction);
    case PadInputKind::Axis:
      text += "axis " + std::to_string(input.index) + (input.direction > 0 ? "+" : "-");
      if (input.threshold != kPadAxisDefaultThreshold) text += " " + std::to_string(input.threshold);
      return text;
  }
  return text;
}

bool PadInputsMeet(const PadInput& a, const PadInput& b) {
  const bool devices = a.device.empty() || b.device.empty() || a.device == b.device;
  // Thresholds are not compared: "axis 1+ 30" and "axis 1+ 60" meet, since a far push holds both.
  // "axis 1+" and "axis 1-" do not.
  return devices && a.kind == b.kind && a.index == b.index && a.direction == b.direction;
}

bool AxisHolds(const PadInput& input, int value, bool held) {
  // The direction makes a push towards the bound side positive: 16384 gives 50 for + and -50 for
  // -.
  const int percent = value * input.direction * 100 / 32767;
  // The gap on both sides of the threshold keeps a stick resting near it from flickering: a new
  // press must go above the threshold by the gap, and a held one lasts until it falls more than
  // the gap below.
  return held ? percent >= input.threshold - kPadAxisGap : percent >= input.threshold + kPadAxisGap;
}

std::string PadConflict(const PadBindings& bindings) {
  for (int a = 0; a < kPadActionCount; ++a)
    for (int b = a + 1; b < kPadActionCount; ++b) {
      if (!SameSet(a, b)) continue;
      for (const PadInput& x : bindings.inputs[a])
        for (const PadInput& y : bindings.inputs[b])
          if (PadInputsMeet(x, y))
            return std::string("pad.") + kActionNames[a] + " and pad." + kActionNames[b] +
                   " are both " + PadInputText(x.device.empty() && !y.device.empty() ? y : x);
    }
  return {};
}

void PadSwitch::Take(bool down, uint32_t ms) {
  taken_ = down;
  takenAt_ = ms;
  everTaken_ = true;
  // Stays set after a release, so a press that ends before the next frame is still seen by
  // FrameDown.
  if (down) pressed_ = true;
}

void PadSwitch::Change(bool down, uint32_t ms, int debounceMs) {
  raw_ = down;
  if (down == taken_) return;
  // The first change is taken at once, having no earlier one to wait for. The unsigned difference
  // stays right when the clock wraps past its 32 bits.
  if (!everTaken_ || ms - takenAt_ >= static_cast<uint32_t>(debounceMs)) Take(down, ms);
}

bool PadSwitch::FrameDown(uint32_t ms, int debounceMs) {
  // Takes a change that Change held back, if it still stands. With a debounce of 5, a press at 100
  // is taken and a release at 102 is not; a frame at 110 takes the release here.
  if (raw_ != taken_ && ms - takenAt_ >= static_cast<uint32_t>(debounceMs)) Take(raw_, ms);
  const bool seen = taken_ || pressed_;
  pressed_ = false;
  return seen;
}

void PadSwitch::Release() {
  // takenAt_ is kept, so the next press still waits out the debounce from the last change taken.
  raw_ = taken_ = pressed_ = false;
}
