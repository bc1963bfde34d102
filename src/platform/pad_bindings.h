// Controller bindings: which inputs of which devices hold the key of each of the game's actions,
// and how one input's changes become what a frame sees. Nothing here knows SDL; the SDL host
// feeds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The actions a controller can hold, in the order of their key settings: the eight play keys,
// Enter, the four menu keys, then Escape.
constexpr int kPadActionCount = 14;
constexpr int kPadEnter = 8;
constexpr int kPadMenuUp = 9;  // menu up, down, left, right follow
constexpr int kPadEscape = 13;
// The action's name as its setting ends: "up" .. "right2", "enter", "menu_up" .. "escape".
const char* PadActionName(int action);

enum class PadInputKind : uint8_t { Button, Hat, Axis };

// One input of a device, numbered from 0 as SDL numbers them on every system.
struct PadInput {
  PadInputKind kind = PadInputKind::Button;
  int index = 0;       // the button, hat or axis
  int direction = 0;   // hat: kHatUp.. bits; axis: +1 or -1
  int threshold = 0;   // axis: percent of its travel from the centre, 10..90
  std::string device;  // the device's name, empty for any device
};
constexpr int kHatUp = 1, kHatRight = 2, kHatDown = 4, kHatLeft = 8;  // as SDL's hat values
constexpr int kPadAxisDefaultThreshold = 50;
constexpr int kPadLongestDebounceMs = 100;  // pad.debounce's limit
// Half the gap around an axis's threshold: past threshold + gap it goes down, back under
// threshold - gap it goes up, so a stick held near the threshold does not flicker.
constexpr int kPadAxisGap = 5;

// Parses a binding's value, inputs separated by commas, each `[DEVICE] INPUT` or `INPUT`:
// `button N`, `hat up|down|left|right` or `hat N up|...`, `axis N+` or `axis N-` with an optional
// threshold in percent (`axis 1- 60`). An empty result, or what is wrong.
std::string ParsePadInputs(const std::string& text, std::vector<PadInput>& inputs);
// One input as a binding writes it, device first when it has one.
std::string PadInputText(const PadInput& input);
// Whether one change of a device can move both inputs: the same input on devices that overlap.
bool PadInputsMeet(const PadInput& a, const PadInput& b);
// Whether an axis at value (-32768..32767) holds an axis input, given whether it held it before.
bool AxisHolds(const PadInput& input, int value, bool held);

struct PadBindings {
  std::vector<PadInput> inputs[kPadActionCount];  // by action
  int keys[kPadActionCount] = {};                 // the scan code each action holds
  int debounceMs = 0;                             // 0..kPadLongestDebounceMs
};

// What is wrong with the bindings: two play actions, or two of Enter, the menu actions and
// Escape, on one input; empty when nothing is.
std::string PadConflict(const PadBindings& bindings);

// One input as the frames see it. A change is taken at once unless it comes within the debounce
// time after the last change taken (a bouncing panel); a change held off is taken at the first
// frame after that time if the input still differs, so a bounced release never leaves it down.
// A press taken and released before a frame looked still shows in that frame, once.
class PadSwitch {
 public:
  void Change(bool down, uint32_t ms, int debounceMs);
  // At a frame boundary: whether the next frame sees the input down.
  bool FrameDown(uint32_t ms, int debounceMs);
  void Release();  // the device went away: up at once, nothing pending
  bool raw() const { return raw_; }

 private:
  void Take(bool down, uint32_t ms);
  bool raw_ = false;
  bool taken_ = false;
  bool pressed_ = false;  // a press taken since the last boundary
  bool everTaken_ = false;
  uint32_t takenAt_ = 0;
};
