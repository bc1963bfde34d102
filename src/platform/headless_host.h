// The headless host: no window and no device. A virtual clock that only Sleep (and a scripted
// stall) advances, keys held by a script, sounds advancing with the clock, every frame kept for
// inspection. Tools and tests run the game on it; every run is the same.
#pragma once

#include <cstdint>
#include <functional>

struct HeadlessHooks {
  // Frame `frame` is about to run (keys for it may be set here).
  std::function<void(int frame)> beginFrame;
  // Frame `frame` has been presented; argb is its 640 x 480 canvas.
  std::function<void(int frame, const uint32_t* argb)> presented;
  // Virtual milliseconds the PumpMessages after frame `frame` stalls, as an inactive window does.
  std::function<int(int frame)> stallAfter;
};

// Makes the headless host current and puts it in its start state: clock at 1000 ms, no keys
// held, no quit asked, no hooks.
void UseHeadlessHost();
void SetHeadlessHooks(HeadlessHooks hooks);
// Off, the kit gives no output: it draws nothing (every frame is black) and decodes no long
// sound (which this host plays by the clock, unheard, for its length), while every call still
// answers and logs as it would. For a replay that needs the game's state, not its pictures or
// its sound. On at the start.
void SetHeadlessOutput(bool on);
// Above 0, the player's own sound files (LoadSoundFromPath: a library song's music) are silence
// of this many frames (60 a second), never read, through the kit's sound code all the same: a
// replay of a library play by a checker that has the chart but never the music. 0 at the start.
void SetHeadlessPlayerMusicFrames(int64_t frames);
void SetHeadlessKey(int scanCode, bool held);
void ReleaseAllHeadlessKeys();
// The PumpMessages after frame frames-1 asks to quit; -1: never.
void SetHeadlessFrameLimit(int frames);
void RequestHeadlessQuit();  // the next PumpMessages asks to quit
int HeadlessFramesPresented();
void SetHeadlessClock(int milliseconds);
void AdvanceHeadlessClock(int milliseconds);
