// The kit's background work run inline, on the game's thread: a whole session shows and keeps
// exactly what it does with the work on the kit's threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game_content.h"
#include "menu_driver.h"
#include "platform/background_work.h"
#include "platform/canvas.h"
#include "platform/headless_host.h"
#include "process_probe.h"
#include "test_support.h"

namespace {

// What a session shows and keeps.
struct Session {
  SimResult result;
  std::string trace, calls, record;
  std::vector<size_t> frames;  // a digest of each frame's picture
  int mostThreads = 0;         // the most threads the process ran at the end of a frame
};

// The game's content with sounds long enough for every kind of background work: previews
// decoded past their start on the select, and a music held as a window around where it plays.
void WriteLongSoundContent(const std::string& gameFolder) {
  WriteContentSet(gameFolder);
  for (int song = 0; song < 2; ++song) {
    const std::string n = std::to_string(song);
    WriteSineOgg(gameFolder + "/load/demomusic_" + n + ".ogg", 4 * 44100, 470 + 20 * song, 0.3);
    WriteSineOgg(gameFolder + "/load/music_" + n + ".ogg", 12 * 44100, 590 + 20 * song, 0.3);
  }
  MakeDirs(gameFolder + "/data");
}

// From the title through two plays (the autoplay plays them), each with its result, and back to
// the song select.
Session PlaySession(bool inlineWork) {
  const TempDir game;
  WriteLongSoundContent(game.text());
  SetBackgroundWorkInline(inlineWork);
  MenuDriver driver({{1, 2}, {0, 1}});
  Session session;
  SimOptions options;
  options.dir = game.text();
  options.autoplay = true;
  options.gameKeys = [&driver](int frame) { return driver.KeysForFrame(frame); };
  options.frames = 8000;
  options.traceFile = game / "trace.txt";
  options.callsFile = game / "calls.txt";
  options.afterFrame = [&](int) {
    const Canvas& canvas = TheCanvas();
    session.frames.push_back(std::hash<std::string_view>{}(std::string_view(
        reinterpret_cast<const char*>(canvas.pixels), sizeof canvas.pixels)));
    session.mostThreads = std::max(session.mostThreads, ThreadCount());
    if (driver.Finished()) RequestHeadlessQuit();
  };
  session.result = RunSim(options);
  SetBackgroundWorkInline(false);
  session.trace = ReadText(options.traceFile);
  session.calls = ReadText(options.callsFile);
  session.record = ReadText(game / "data/record.rec");
  return session;
}

TEST(InlineWork, AWholeSessionGivesTheSameTraceRecordAndFrames) {
  const int threadsBefore = ThreadCount();
  const Session here = PlaySession(true);
  const Session threaded = PlaySession(false);
  ASSERT_TRUE(here.result.ok) << here.result.error;
  ASSERT_TRUE(threaded.result.ok) << threaded.result.error;
  EXPECT_EQ(here.mostThreads, threadsBefore) << "the inline session started threads";
  EXPECT_GT(threaded.mostThreads, threadsBefore) << "the session ran no background work";

  EXPECT_EQ(here.result.exitCode, threaded.result.exitCode);
  EXPECT_EQ(here.result.framesRun, threaded.result.framesRun);
  ASSERT_EQ(here.frames.size(), threaded.frames.size());
  for (size_t frame = 0; frame < here.frames.size(); ++frame)
    ASSERT_EQ(here.frames[frame], threaded.frames[frame]) << "frame " << frame;
  EXPECT_EQ(here.trace, threaded.trace);
  EXPECT_EQ(here.calls, threaded.calls);
  EXPECT_FALSE(here.record.empty());
  EXPECT_EQ(here.record, threaded.record);
  EXPECT_EQ(SimResultJson(here.result), SimResultJson(threaded.result));
}

}  // namespace
