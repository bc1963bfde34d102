// Controllers in the real SDL host, under Xvfb, with SDL's virtual joysticks: bound inputs of
// every kind, taps shorter than a frame, the defaults of a game controller, devices coming and
// going, whole songs played on a pad and replayed by lumaroc-sim, and --map-pad.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game_keys.h"
#include "core/key_press.h"
#include "game_content.h"
#include "menu_driver.h"
#include "pad_session.h"
#include "platform/sdl/sdl_host.h"
#include "platform/canvas.h"
#include "shell/key_recorder.h"
#include "shell/pad_mapping.h"
#include "shell/settings.h"
#include "shell/settings_writer.h"
#include "sim.h"
#include "test_support.h"
#include "virtual_pad.h"
#include "system_keys.h"

namespace {

// The numbers are buttons, hats and axes in that order, as the other pads below show: this one has
// four buttons and nothing else, so a whole song and its menus must be reached with four panels.
constexpr PadShape kDancePad = {"Lumaroc Test Dance Pad", 4, 0, 0, false};
// The dance pad's four panels as the arrows of the play and the menus, the right one as Enter.
constexpr char kDancePadLines[] =
    "pad.up = button 0\npad.down = button 1\npad.left = button 2\npad.right = button 3\n"
    "pad.menu_up = button 0\npad.menu_down = button 1\npad.enter = button 3\n";
// Counts are compared with this number, so it must change together with the charts that
// WriteContentSet writes.
constexpr int kContentRows = 6;  // the rows of every chart of WriteContentSet
constexpr int kSong = 2;

// The menu driver's game keys held on the dance pad's panels.
void HoldOnPad(VirtualPad& pad, uint32_t bits) {
  // Each call sets all four panels, pressed or released, so a bit that is gone from bits lets its
  // panel go without the caller having to remember the last frame.
  pad.Button(0, (bits & KeyBitUp) != 0);
  pad.Button(1, (bits & KeyBitDown) != 0);
  pad.Button(2, (bits & KeyBitLeft) != 0);
  // The right panel is bound both as pad.right and as pad.enter, so either bit presses it, and
  // both at once are still one press.
  pad.Button(3, (bits & (KeyBitRight | KeyBitEnter)) != 0);
}

// One step of a scripted device test. The steps of a list build on each other: what a change
// presses stays pressed until a later change releases it.
struct Move {
  const char* what;
  std::function<void(VirtualPad&)> change;
  const char* keysDown;  // in the frame after the change
};

// Applies each change, lets the host take it at one boundary and then compares the keys held. The
// pad is not reset between steps, so moving or removing a step alters what the following ones must
// expect.
void RunMoves(VirtualPad& pad, HostSession& host, const std::vector<Move>& moves) {
  for (const Move& move : moves) {
    move.change(pad);
    host.Boundary();
    EXPECT_EQ(host.KeysDown(), move.keysDown) << move.what;
  }
}

TEST(PadHost, HatsAndAxesPastAndShortOfTheirThresholds) {
  // The up2 binding shows as W in the key table, apart from the arrow UP. Axis 0 carries a
  // threshold of its own, 70 percent, while axis 1 uses the default in both directions.
  HostSession host(BindingsFrom(
      "pad.up = hat up\npad.left = hat left\npad.down = axis 1+\npad.right = axis 0+ 70\n"
      "pad.up2 = axis 1-\n"));
  // Declared after the host and therefore destroyed before it, while SDL is still running. The
  // first step changes nothing and only gives the host a boundary at which to find the device.
  VirtualPad pad({"Lumaroc Test Stick", 1, 1, 2, false});
  // The axis values are parts of 32767. On axis 1, 14745 (45%) is too little to press and 19000
  // (58%) presses; from there 15700 (48%) still holds and 13800 (42%) releases. So 48% holds a
  // pressed key although 45% does not press one, and a stick trembling near the threshold does not
  // flicker. Axis 0 ignores 20000 (61%), which would have been enough for axis 1, and answers to
  // 26200 (80%).
  RunMoves(pad, host,
           {
               {"plugged in at rest", [](VirtualPad&) {}, ""},
               {"hat up", [](VirtualPad& p) { p.Hat(0, SDL_HAT_UP); }, "UP"},
               {"hat up and left", [](VirtualPad& p) { p.Hat(0, SDL_HAT_LEFTUP); }, "UP LEFT"},
               {"hat back", [](VirtualPad& p) { p.Hat(0, SDL_HAT_CENTERED); }, ""},
               {"axis 1 at 45%", [](VirtualPad& p) { p.Axis(1, 14745); }, ""},
               {"axis 1 at 58%", [](VirtualPad& p) { p.Axis(1, 19000); }, "DOWN"},
               {"axis 1 back to 48%, inside the gap", [](VirtualPad& p) { p.Axis(1, 15700); }, "DOWN"},
               {"axis 1 back to 42%", [](VirtualPad& p) { p.Axis(1, 13800); }, ""},
               {"axis 1 the other way", [](VirtualPad& p) { p.Axis(1, -32768); }, "W"},
               {"axis 0 at 61%, short of 70", [](VirtualPad& p) { p.Axis(0, 20000); }, "W"},
               {"axis 0 at 80%", [](VirtualPad& p) { p.Axis(0, 26200); }, "RIGHT W"},
               {"both back", [](VirtualPad& p) { p.Axis(0, 0); p.Axis(1, 0); }, ""},
           });
}

// Follows a tap through the host and the press counter together. Both the press and the release
// arrive between two boundaries, so a host that merely looked at the button's state at the
// boundary would miss them.
TEST(PadHost, APressAndReleaseWithinOneFrameCountsOnce) {
  PlayerSettings player;
  HostSession host(BindingsFrom(kDancePadLines, &player));
  VirtualPad pad(kDancePad);
  host.Boundary();
  // UpdateKeyPressState is handed no host, so the SDL host is selected for the frames below and
  // deselected after the last one.
  SelectHost(&SdlHost());
  KeyPressState keys;
  ClearKeyPressState(keys);
  std::string seen;  // per frame: the key held, and whether the frame counted a press
  // Adds two characters a frame: X or a dot for the key being held, then an exclamation mark or a
  // space for a press being counted.
  const auto frame = [&] {
    UpdateKeyPressState(keys, player.playKeys);
    seen += SdlHost().IsKeyDown(ScanCodeOfKeyName("LEFT")) ? 'X' : '.';
    seen += (keys.pressedBits & KeyBitLeft) != 0 ? '!' : ' ';
  };
  frame();
  // Panel 2 is pad.left, hence the LEFT that the frame lambda looks at.
  pad.Tap(2);
  host.Boundary();
  frame();
  // Three quiet frames show that the tap neither lingers nor is counted a second time.
  for (int i = 0; i < 3; ++i) {
    host.Boundary();
    frame();
  }
  // Held over frames, the same panel still counts once.
  pad.Button(2, true);
  for (int i = 0; i < 3; ++i) {
    host.Boundary();
    frame();
  }
  pad.Button(2, false);
  host.Boundary();
  frame();
  SelectHost(nullptr);
  // Nine frames of two characters: idle, the tap held and counted, three idle, the hold counted in
  // its first frame, two more frames held without a count, and the release.
  EXPECT_EQ(seen, ". X!. . . X!X X . ");
}

TEST(PadHost, AKeyboardTapWithinOneFrameIsNotLost) {
  HostSession host(BindingsFrom(""));
  SystemKeys keys;
  host.Boundary();
  keys.Down("Down");
  keys.Up("Down");
  SDL_Delay(30);  // both have reached SDL's connection before the boundary
  host.Boundary();
  // Kept before the next boundary, since KeysDown reports the frame under way and the following
  // boundary replaces it.
  const std::string tapped = host.KeysDown();
  host.Boundary();
  EXPECT_EQ(tapped, "DOWN");
  EXPECT_EQ(host.KeysDown(), "");
}

TEST(PadHost, AShortTapIsRecordedDownForOneFrameAndUpTheNext) {
  TempDir dir;
  HostSession host(BindingsFrom(kDancePadLines));
  VirtualPad pad(kDancePad);
  SystemKeys keys;
  std::string error;
  // The recorder wraps the SDL host, so the frames below go through the recorder and not through
  // host.Boundary, which would pass it by.
  std::unique_ptr<Host> recorder = StartKeyRecorder(SdlHost(), dir / "tap.keys", "", error);
  ASSERT_NE(recorder, nullptr) << error;
  const std::vector<uint32_t> canvas(kCanvasWidth * kCanvasHeight, 0xFF000000);
  // One frame as the game makes it: the picture first, then the boundary at which the host takes
  // its events.
  const auto frame = [&] {
    recorder->Present(canvas.data());
    recorder->PumpMessages();
  };
  // The numbers expected in the log follow these calls: the first frame is idle, the pad's tap
  // falls in frame 2 and is up in 3, the keyboard's falls in 4 and is up in 5.
  frame();
  pad.Tap(2);
  frame();
  frame();
  keys.Down("Down");
  keys.Up("Down");
  SDL_Delay(30);
  frame();
  frame();
  // The recorder goes before its file is read, so that the log is finished by then.
  recorder.reset();
  const std::string log = ReadText(dir.path() / "tap.keys");
  // The leading newline ties the match to the start of a line: without it, a line "12 +LEFT" would
  // do for "2 +LEFT". The four lines must also follow one another with nothing between them.
  EXPECT_NE(log.find("\n2 +LEFT\n3 -LEFT\n4 +DOWN\n5 -DOWN\n"), std::string::npos) << log;
}

TEST(PadHost, AGameControllerHasTheDefaults) {
  // Empty settings text names no pad input, so whatever keys appear below come from the defaults
  // for a device that SDL treats as a game controller.
  HostSession host(BindingsFrom(""));
  // SDL numbers its controller buttons from 0, and d-pad right is 14, so this makes 15 buttons,
  // enough for each one pressed below.
  VirtualPad pad({"Lumaroc Test Controller", SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0,
                  SDL_CONTROLLER_AXIS_MAX, true});
  // Makes the change for a single button. The values are captured by copy because the returned
  // function is called later, from RunMoves.
  const auto button = [](int b, bool down) {
    return [b, down](VirtualPad& p) { p.Button(b, down); };
  };
  // SDL's vertical axis is negative upwards, so -30000 is UP. At -12000, about 37%, the stick no
  // longer holds it. From right to left the stick jumps across the centre within one boundary, and
  // RIGHT must go as LEFT comes. A gives two keys, S for the play and ENTER for the menus.
  RunMoves(pad, host,
           {
               {"at rest", [](VirtualPad&) {}, ""},
               {"d-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP, true), "UP"},
               {"and d-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), "UP LEFT"},
               {"d-pad back", [](VirtualPad& p) {
                  p.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
                  p.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
                }, ""},
               {"d-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), "DOWN"},
               {"d-pad right", [](VirtualPad& p) {
                  p.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
                  p.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
                }, "RIGHT"},
               {"d-pad released", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), ""},
               {"stick up", [](VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000); }, "UP"},
               {"stick short of half way", [](VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTY, -12000); }, ""},
               {"stick right", [](VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000); }, "RIGHT"},
               {"stick left", [](VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000); }, "LEFT"},
               {"stick down", [](VirtualPad& p) {
                  // The sideways axis is centred in the same change, otherwise LEFT from the step
                  // before would still be held beside DOWN.
                  p.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
                  p.Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
                }, "DOWN"},
               {"stick back", [](VirtualPad& p) { p.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0); }, ""},
               {"Y", button(SDL_CONTROLLER_BUTTON_Y, true), "W"},
               {"A", [](VirtualPad& p) {
                  // Here and in the steps that follow, the previous button is let go in the same
                  // change that presses the next, so the expected keys belong to the new button
                  // alone.
                  p.Button(SDL_CONTROLLER_BUTTON_Y, false);
                  p.Button(SDL_CONTROLLER_BUTTON_A, true);
                }, "S ENTER"},
               {"X", [](VirtualPad& p) {
                  p.Button(SDL_CONTROLLER_BUTTON_A, false);
                  p.Button(SDL_CONTROLLER_BUTTON_X, true);
                }, "A"},
               {"B", [](VirtualPad& p) {
                  p.Button(SDL_CONTROLLER_BUTTON_X, false);
                  p.Button(SDL_CONTROLLER_BUTTON_B, true);
                }, "D"},
               {"Start", [](VirtualPad& p) {
                  p.Button(SDL_CONTROLLER_BUTTON_B, false);
                  p.Button(SDL_CONTROLLER_BUTTON_START, true);
                }, "ENTER"},
               {"Back", [](VirtualPad& p) {
                  p.Button(SDL_CONTROLLER_BUTTON_START, false);
                  p.Button(SDL_CONTROLLER_BUTTON_BACK, true);
                }, "ESCAPE"},
               {"all up", button(SDL_CONTROLLER_BUTTON_BACK, false), ""},
           });
}

TEST(PadHost, ADeviceSdlDoesNotKnowIsKnownFromTheGameFoldersMappings) {
  // Ten buttons and two axes, which is what the mapping line written below refers to: b0 to b9, a0
  // and a1.
  const PadShape kMysteryPad = {"Lumaroc Test Mystery Pad", 10, 0, 2, false, 0x1209, 0x7a01};
  TempDir game;
  // The mappings file is written into this folder, so it has to be the working directory when the
  // second host starts.
  ScopedWorkingDirectory inside(game.path());
  std::string guid;
  {
    // The device's GUID, as a player finds it for their mapping line.
    HostSession probe(BindingsFrom(""));
    VirtualPad pad(kMysteryPad);
    guid = pad.Guid();
    // The button that the mapping will call A. Without the mapping it must give no key, which
    // shows that the keys seen later come from the file.
    pad.Button(1, true);
    probe.Boundary();
    EXPECT_EQ(probe.KeysDown(), "") << "an unknown device without bindings holds nothing";
  }
  // Written after the probing host has ended and before the next one starts. The platform field is
  // filled in at run time because SDL passes over mapping lines meant for another platform.
  WriteBytes(game.path() / "gamecontrollerdb.txt",
             "# a mapping SDL lacks\n" + guid +
                 ",Lumaroc Test Mystery Pad,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,dpup:b4,"
                 "dpdown:b5,dpleft:b6,dpright:b7,leftx:a0,lefty:a1,platform:" + SDL_GetPlatform() + ",\n");
  HostSession host(BindingsFrom(""));
  VirtualPad pad(kMysteryPad);
  // Follows the mapping from raw button to key: button 1 is a, so S and ENTER; button 4 is dpup,
  // so UP; button 8 is back, so ESCAPE.
  RunMoves(pad, host,
           {
               {"at rest", [](VirtualPad&) {}, ""},
               {"its A", [](VirtualPad& p) { p.Button(1, true); }, "S ENTER"},
               {"its d-pad up", [](VirtualPad& p) { p.Button(1, false); p.Button(4, true); }, "UP"},
               {"its Back", [](VirtualPad& p) { p.Button(4, false); p.Button(8, true); }, "ESCAPE"},
           });
}

TEST(PadHost, DevicesComeAndGoAndNothingStaysHeld) {
  // Two bindings hold for any device and one for a named device only, so the test can tell which
  // pad a key came from.
  HostSession host(BindingsFrom(
      "pad.up = button 0\npad.down = [Lumaroc Test Second Pad] button 1\npad.enter = button 3\n"));
  auto first = std::make_unique<VirtualPad>(kDancePad);
  host.Boundary();
  first->Button(0, true);
  host.Boundary();
  EXPECT_EQ(host.KeysDown(), "UP");
  // A second device at once, its own binding for its name beside the one for any device.
  VirtualPad second({"Lumaroc Test Second Pad", 4, 0, 0, false});
  host.Boundary();
  // Button 1 gives DOWN through the binding with this pad's name, button 3 gives ENTER through the
  // one for any device. UP is still held by the first pad.
  second.Button(1, true);
  second.Button(3, true);
  host.Boundary();
  EXPECT_EQ(host.KeysDown(), "UP DOWN ENTER");
  // Pulled out with its button held: nothing of it stays down.
  first->Unplug();
  host.Boundary();
  EXPECT_EQ(host.KeysDown(), "DOWN ENTER");
  second.Button(1, false);
  second.Button(3, false);
  host.Boundary();
  EXPECT_EQ(host.KeysDown(), "");
  // Plugged back, it works again at once.
  first->Plug();
  // A boundary between plugging in and pressing, so the host has the device open when the button
  // goes down.
  host.Boundary();
  first->Button(3, true);
  host.Boundary();
  EXPECT_EQ(host.KeysDown(), "ENTER");
  // Pressed and pulled out before the same boundary, with button 3 still down from before: neither
  // the new press nor the old ENTER may remain.
  first->Button(0, true);
  first->Unplug();
  host.Boundary();
  EXPECT_EQ(host.KeysDown(), "");
}

// The song on the dance pad, as the menu driver plays it, from the title to the song select.
struct PadRun {
  // Empty until the schedule's first use of it, because a virtual pad needs SDL running and the
  // game starts the host itself.
  std::unique_ptr<VirtualPad> pad;
  MenuDriver driver{{{kSong, 1}}};
};

TEST(PadPlay, AFourButtonPadPlaysASongThatItsRecordingReplaysTheSame) {
  TempDir game;
  WriteContentSet(game.text());
  PlayerSettings player;
  const PadBindings pads = BindingsFrom(kDancePadLines, &player);
  PadRun run;
  // Called ahead of the inner host's boundary, so panels set here are seen by the frame that
  // follows. Returning false ends the game, which happens once the driver has been through its
  // menus and song.
  ScheduledHost host(SdlHost(), [&run](int frame) {
    if (run.driver.Finished()) return false;
    if (run.pad == nullptr) run.pad = std::make_unique<VirtualPad>(kDancePad);
    HoldOnPad(*run.pad, run.driver.KeysForFrame(frame));
    return true;
  });
  // The pad outlives the game otherwise, as run belongs to the test, and would be destroyed after
  // SDL has ended.
  host.beforeEnd = [&run] { run.pad.reset(); };
  const std::string keys = game / "run.keys";
  const PlayOutcome real = RunGameWith(game.text(), player, pads, host, keys);
  ASSERT_EQ(real.status, 0);
  EXPECT_TRUE(run.driver.Finished());
  EXPECT_EQ(real.counts.greatCount, kContentRows);
  EXPECT_EQ(real.counts.missCount, 0);
  // Two empty files would compare equal at the end and prove nothing.
  ASSERT_FALSE(real.recordFile.empty());

  // A fresh folder with the same content, so the replay does not start from the record that the
  // first run has just saved.
  TempDir replay;
  WriteContentSet(replay.text());
  SimOptions options;
  options.dir = replay.text();
  options.keysFile = keys;
  PlayCounts replayed;
  // Noted after every frame, since the play clears its counts as it ends.
  options.afterFrame = [&replayed](int) { NoteCounts(replayed); };
  const SimResult sim = RunSim(options);
  ASSERT_TRUE(sim.ok) << sim.error;
  EXPECT_EQ(replayed, real.counts);
  // The global game state now holds the replay's score. The real run's figures were copied into
  // its outcome before the replay began.
  EXPECT_EQ(gameState.scoreTally.pointsEarned, real.pointsEarned);
  EXPECT_EQ(gameState.scoreTally.pointsPossible, real.pointsPossible);
  EXPECT_EQ(ReadBytes(replay.path() / "data" / "record.rec"), real.recordFile);
}

// The schedule has four stretches: no device until kPlugFrame, the pad until it is pulled out
// mid-play, the keyboard until the result screen, then the pad again to the end.
TEST(PadPlay, PluggedInOnTheTitlePulledOutMidPlayWithAPanelHeldAndPluggedBack) {
  TempDir game;
  WriteContentSet(game.text());
  PlayerSettings player;
  const PadBindings pads = BindingsFrom(kDancePadLines, &player);
  SystemKeys keyboard;
  PadRun run;
  constexpr int kPlugFrame = 40;
  int pulledAt = -1;
  bool replugged = false;
  bool leftTitleEarly = false;
  uint32_t keyboardBits = 0;
  const std::pair<uint32_t, const char*> xKeys[] = {
      {KeyBitUp, "Up"}, {KeyBitDown, "Down"}, {KeyBitLeft, "Left"}, {KeyBitRight, "Right"}};
  // Sends the system only the keys that differ from the last call, and remembers what is held in
  // keyboardBits. Bits outside the four arrows are not passed on, which is enough for the play;
  // the result screen is left to the pad.
  const auto holdOnKeyboard = [&](uint32_t bits) {
    for (const auto& [bit, name] : xKeys) {
      if ((bits & bit) == (keyboardBits & bit)) continue;
      if ((bits & bit) != 0) keyboard.Down(name); else keyboard.Up(name);
    }
    keyboardBits = bits;
  };
  std::string heldAround;  // UP as the frames around the pull saw it
  ScheduledHost host(SdlHost(), [&](int frame) {
    if (run.driver.Finished()) return false;
    // Asked for in every frame, even while nothing is plugged in to press the keys, so the driver
    // keeps following the game.
    const uint32_t bits = run.driver.KeysForFrame(frame);
    const GameState& g = gameState;
    if (frame < kPlugFrame) {
      leftTitleEarly = leftTitleEarly || g.currentScene != SceneTitle;
      return true;
    }
    if (frame == kPlugFrame) run.pad = std::make_unique<VirtualPad>(kDancePad);
    // Waits until the play is under way and the driver wants no key, so the UP held across the
    // pull is the test's own and does not mix with a step of the song.
    if (pulledAt < 0 && g.currentScene == ScenePlay && g.play.judgeCursor >= 2 &&
        g.play.effectTimer == 0 && bits == 0) {
      run.pad->Button(0, true);  // held as it is pulled out
      pulledAt = frame;
      return true;
    }
    // If the panel is pressed in frame 500, frame 501 sees UP held and pulls the pad out, and
    // frame 502 must see it gone. That gives "X.".
    if (pulledAt >= 0 && frame == pulledAt + 1) {
      heldAround += SdlHost().IsKeyDown(ScanCodeOfKeyName("UP")) ? 'X' : '.';
      run.pad->Unplug();
      return true;
    }
    if (pulledAt >= 0 && frame == pulledAt + 2)
      heldAround += SdlHost().IsKeyDown(ScanCodeOfKeyName("UP")) ? 'X' : '.';
    if (pulledAt >= 0 && !replugged) {
      if (g.currentScene == SceneResult) {
        // The keyboard's keys are let go before the pad takes over, or they would stay held
        // through the result screen.
        holdOnKeyboard(0);
        run.pad->Plug();
        replugged = true;
      } else {
        holdOnKeyboard(bits);  // the play goes on by keyboard
      }
      return true;
    }
    if (run.pad->plugged()) HoldOnPad(*run.pad, bits);
    return true;
  });
  host.beforeEnd = [&run] { run.pad.reset(); };
  const PlayOutcome outcome = RunGameWith(game.text(), player, pads, host);
  ASSERT_EQ(outcome.status, 0);
  EXPECT_FALSE(leftTitleEarly) << "the title was left before any device was plugged in";
  ASSERT_GE(pulledAt, 0) << "the pad was never pulled out";
  EXPECT_EQ(heldAround, "X.") << "the panel held until the pad went, and not after";
  EXPECT_TRUE(replugged);
  EXPECT_TRUE(run.driver.Finished()) << "the pad plugged back did not lead on from the result";
  const PlayCounts& counts = outcome.counts;
  // Good judgements are allowed here, misses are not: the sum shows that all the rows were judged
  // in spite of the change of device.
  EXPECT_EQ(counts.greatCount + counts.goodCount + counts.missCount, kContentRows);
  EXPECT_EQ(counts.missCount, 0);
}

TEST(PadPlay, MapPadPrintsTheLinesThatPlayTheSong) {
  TempDir game;
  WriteContentSet(game.text());
  ScopedWorkingDirectory inside(game.path());
  SetSdlPadBindings(BindingsFrom(""));
  SystemKeys keyboard;
  std::unique_ptr<VirtualPad> pad;
  // What the player presses, a step every 12 frames: the four panels, the right one for Enter,
  // three panels for the menus, the right one again (refused: Enter has it), then Escape to
  // skip and Escape to end.
  const std::vector<int> steps = {0, 1, 2, 3, 3, 0, 1, 2, 3, -1, -1};
  ScheduledHost host(SdlHost(), [&](int frame) {
    if (pad == nullptr) pad = std::make_unique<VirtualPad>(kDancePad);
    // Steps start at frame 24, which leaves the new pad two dozen frames to be found. Step 0 goes
    // down at 24 and up at 27, step 1 down at 36, and so on.
    const int step = frame / 12 - 2;
    // Outside the steps the host only waits, and frame 400 ends the run, so a mapping that never
    // finishes fails the test instead of hanging it.
    if (step < 0 || step >= static_cast<int>(steps.size())) return frame < 400;
    const bool down = frame % 12 == 0, up = frame % 12 == 3;
    if (!down && !up) return true;
    if (steps[step] < 0)
      down ? keyboard.Down("Escape") : keyboard.Up("Escape");
    else
      pad->Button(steps[step], down);
    return true;
  });
  host.beforeEnd = [&pad] { pad.reset(); };
  SelectHost(&host);
  std::string lines;
  ASSERT_EQ(RunPadMapping({CaptureSdlPadPresses, TakeSdlPadPress}, lines), 0);
  SelectHost(nullptr);
  keyboard.Up("Escape");  // the Escape that ended it
  // Eight lines for eight accepted presses. Button 3 may serve both right and enter, but not enter
  // and the menus' right, so that ninth press leaves no line. Each line carries the device's name.
  EXPECT_EQ(lines,
            "pad.up = [Lumaroc Test Dance Pad] button 0\n"
            "pad.down = [Lumaroc Test Dance Pad] button 1\n"
            "pad.left = [Lumaroc Test Dance Pad] button 2\n"
            "pad.right = [Lumaroc Test Dance Pad] button 3\n"
            "pad.enter = [Lumaroc Test Dance Pad] button 3\n"
            "pad.menu_up = [Lumaroc Test Dance Pad] button 0\n"
            "pad.menu_down = [Lumaroc Test Dance Pad] button 1\n"
            "pad.menu_left = [Lumaroc Test Dance Pad] button 2\n");

  // Those lines in lumaroc.ini play the song.
  WriteBytes(game.path() / "lumaroc.ini", lines);
  Settings settings;
  std::vector<std::string> problems;
  // Read back through the settings reader, so the printed lines are tested as a player's file
  // would be and not merely as text.
  ReadSettingsFile("lumaroc.ini", settings, problems);
  EXPECT_TRUE(problems.empty());
  PadRun run;
  ScheduledHost player(SdlHost(), [&run](int frame) {
    if (run.driver.Finished()) return false;
    if (run.pad == nullptr) run.pad = std::make_unique<VirtualPad>(kDancePad);
    HoldOnPad(*run.pad, run.driver.KeysForFrame(frame));
    return true;
  });
  player.beforeEnd = [&run] { run.pad.reset(); };
  const PlayOutcome outcome =
      RunGameWith(game.text(), settings.player, PadBindingsOf(settings), player);
  ASSERT_EQ(outcome.status, 0);
  EXPECT_TRUE(run.driver.Finished());
  EXPECT_EQ(outcome.counts.greatCount, kContentRows);
}

// A pad SDL knows nothing of, set up without a terminal: the window shows the lines made, ENTER
// saves them into the player's lumaroc.ini, whose other lines stay.
TEST(PadPlay, MapPadSavesItsLinesIntoLumarocIniWhenEnterIsPressed) {
  TempDir game;
  WriteContentSet(game.text());
  ScopedWorkingDirectory inside(game.path());
  SetSdlPadBindings(BindingsFrom(""));
  SystemKeys keyboard;
  std::unique_ptr<VirtualPad> pad;
  // The four panels, Escape twice to end, then Return to the question.
  const std::vector<std::string> steps = {"0", "1", "2", "3", "Escape", "Escape", "Return"};
  ScheduledHost host(SdlHost(), [&](int frame) {
    if (pad == nullptr) pad = std::make_unique<VirtualPad>(kDancePad);
    const int step = frame / 12 - 2;
    if (step < 0 || step >= static_cast<int>(steps.size())) return frame < 400;
    const bool down = frame % 12 == 0, up = frame % 12 == 3;
    if (!down && !up) return true;
    if (steps[step].size() > 1)
      down ? keyboard.Down(steps[step]) : keyboard.Up(steps[step]);
    else
      pad->Button(steps[step][0] - '0', down);
    return true;
  });
  host.beforeEnd = [&pad] { pad.reset(); };
  SelectHost(&host);
  std::string lines;
  bool save = false;
  // With the save argument given, the mapping puts its question after the last input, and the
  // Return in the final step answers it.
  ASSERT_EQ(RunPadMapping({CaptureSdlPadPresses, TakeSdlPadPress}, lines, &save), 0);
  SelectHost(nullptr);
  EXPECT_TRUE(save) << "Return on the question did not say yes";
  keyboard.Up("Return");  // the Return that answered

  // The old pad.up holds two inputs, and the file has Windows line ends. The new value replaces
  // both inputs on the same line, the comment and offset stay where they were, and the three new
  // keys follow at the end with the same line ends.
  WriteBytes(game.path() / "lumaroc.ini", "# mine\r\npad.up = [Old Pad] button 7, [Old Pad] hat up\r\noffset = -20\r\n");
  EXPECT_EQ(WriteSettingValues("lumaroc.ini", SettingValuesOf(lines)), "");
  EXPECT_EQ(ReadText(game.path() / "lumaroc.ini"),
            "# mine\r\npad.up = [Lumaroc Test Dance Pad] button 0\r\noffset = -20\r\n"
            "pad.down = [Lumaroc Test Dance Pad] button 1\r\n"
            "pad.left = [Lumaroc Test Dance Pad] button 2\r\n"
            "pad.right = [Lumaroc Test Dance Pad] button 3\r\n");
}

}  // namespace
