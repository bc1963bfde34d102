#include "play_check.h"

#include <time.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/rules_version.h"
#include "key_script.h"
#include "library_song_folder.h"
#include "os/sha256.h"
#include "shell/play_log_header.h"
#include "os/number_text.h"
#include "platform/headless_host.h"
#include "core/chart_record.h"
#include "results/grading.h"
#include "sim.h"
#include "timing_report.h"

namespace {

constexpr size_t kKeyLogBytesPerRow = 64;
constexpr size_t kKeyLogSlack = 16 * 1024;
// The music may end this many frames before its known length (a sound device's clock runs a
// little fast or slow); earlier, rows would go unplayed.
constexpr int kMusicEndSlack = 30;
// Fewer hits than this say nothing about a person's spread.
constexpr int kExactMinimumHits = 20;

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

CheckedPlay Refused(const std::string& why) {
  CheckedPlay play;
  play.refusal = why;
  return play;
}

// Every hit on its row's frame, or a spread of frames well under a frame.
bool TimingIsExact(const PlayTiming& timing) {
  int hits = 0, exact = 0;
  double sum = 0, squares = 0;
  for (int i = 0; i < timing.count; ++i) {
    const HitTiming& hit = timing.hits[i];
    if (hit.judgement == JudgementMiss) continue;
    ++hits;
    if (hit.frames == 0) ++exact;
    sum += hit.frames;
    squares += static_cast<double>(hit.frames) * hit.frames;
  }
  if (hits < kExactMinimumHits) return false;
  const double mean = sum / hits;
  const double spread = std::sqrt(std::max(0.0, squares / hits - mean * mean));
  return exact == hits || spread < 0.2;
}

// The judged rows of the play just ended, counted and timed into `play`.
void TakeResult(CheckedPlay& play) {
  const PlayState& p = gameState.play;
  // The play's counters are back at rest by now; its judged rows are kept.
  for (int i = 0; i < p.timing.count; ++i) {
    const int32_t judgement = p.timing.hits[i].judgement;
    ++(judgement == JudgementGreat ? play.great : judgement == JudgementGood ? play.good : play.miss);
  }
  play.points = gameState.scoreTally.pointsEarned;
  play.possible = gameState.scoreTally.pointsPossible;
  GradePlay();
  play.grade = gameState.result.playGrade;
  play.exact = TimingIsExact(p.timing);
  play.timingCsv =
      TimingCsv({{p.timing.song, p.timing.level, {p.timing.hits, p.timing.hits + p.timing.count}}});
}

// The key log's events and its own play's header, read under the rules it names; the refusal,
// or "" when it can be replayed.
std::string ReadKeyLog(const std::string& keyLog, int rules, std::vector<KeyEvent>* events,
                       CarriedState* carried, bool* named) {
  if (KeyLogRulesVersion(keyLog) != rules) return "the key log names another rules version";
  std::string error;
  if (!ParseKeyScript(keyLog, *events, error) || !ReadCarriedState(keyLog, carried, named, &error))
    return "the key log cannot be read: " + error;
  return "";
}

}  // namespace

bool RulesVersionKnown(int rules) { return rules == kRulesVersion; }

int KeyLogRulesVersion(const std::string& keyLog) {
  constexpr char kMark[] = "# rules: ";
  for (size_t at = 0; at < keyLog.size();) {
    size_t end = keyLog.find('\n', at);
    if (end == std::string::npos) end = keyLog.size();
    const std::string line = keyLog.substr(at, end - at);
    if (line.rfind(kMark, 0) == 0) {
      int rules = 0;
      std::string number = line.substr(sizeof kMark - 1);
      if (!number.empty() && number.back() == '\r') number.pop_back();
      return ParseWholeNumber(number, 1, 1000000, rules) ? rules : 0;
    }
    at = end + 1;
  }
  return 0;
}

CheckedPlay CheckPlay(const std::string& scratchFolder, const ContentFacts& facts,
                      const std::string& keyLog, int playIndex, int rules,
                      const CheckLimits& limits) {
  std::vector<KeyEvent> events;
  CarriedState carried;
  bool named = false;
  const std::string unread = ReadKeyLog(keyLog, rules, &events, &carried, &named);
  if (!unread.empty()) return Refused(unread);
  // A play's own log (its session had a library open) starts on the play's first frame and
  // holds that play alone.
  const bool ownLog = named;
  if (ownLog && carried.builtInSong < 0) return Refused("the key log names a library chart");
  if (ownLog && playIndex != 0) return Refused("a play's own key log holds one play");
  size_t longest = 0;
  int longestMusic = 0;
  for (int song = 0; song < kSongCount; ++song) {
    longest = std::max(longest, facts.charts[static_cast<size_t>(song)].size() / kChartRecordSize);
    longestMusic = std::max(longestMusic, facts.musicFrames[static_cast<size_t>(song)]);
  }
  // A session's log holds the plays before the one checked: each may be as long as the longest.
  const size_t plays = static_cast<size_t>(playIndex) + 1;
  if (keyLog.size() > kKeyLogBytesPerRow * longest * plays + kKeyLogSlack)
    return Refused("the key log is longer than any play of this content");

  // Each play starts from the same records: the record file of an earlier check is gone.
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(scratchFolder) / "data" / "record.rec", ignored);

  CheckedPlay play;
  int playsSeen = 0;
  size_t rowsPlayed = 0;  // the chart rows of the session's plays up to the one checked
  bool reachedResult = false;
  int resultFrame = -1;
  int songEndMusicFrame = -1;
  int lastMusicFrame = -1;
  bool cpuExceeded = false;
  size_t nextEvent = 0;
  GameScene before = ownLog ? ScenePlay : SceneTitle;
  const double cpuStart = ThreadCpuMilliseconds();

  SimOptions options;
  options.dir = scratchFolder;
  options.keysText = keyLog;
  options.output = limits.output;
  options.frames = static_cast<int>(plays) * (longestMusic + 600 + 120 + limits.menuFrames);
  options.afterFrame = [&](int frame) {
    // The SONGEND events of this frame: where the recorded play heard its music end.
    // (The frame that stops the music may put its counter at rest: the frame before counts.)
    const int musicFrame = std::max(gameState.play.musicFrame, lastMusicFrame);
    for (; nextEvent < events.size() && events[nextEvent].frame <= frame; ++nextEvent)
      if (events[nextEvent].songEnd && before == ScenePlay && playsSeen == playIndex)
        songEndMusicFrame = musicFrame;
    lastMusicFrame = gameState.currentScene == ScenePlay ? gameState.play.musicFrame : -1;
    const GameScene now = gameState.currentScene;
    if (before == ScenePlay && now == SceneResult) {
      const int playedSong = gameState.songSelection.songIndex;
      if (playedSong >= 0 && playedSong < kSongCount)
        rowsPlayed += facts.charts[static_cast<size_t>(playedSong)].size() / kChartRecordSize;
      if (playsSeen == playIndex) {
        play.song = gameState.songSelection.songIndex;
        play.level = gameState.songSelection.level;
        TakeResult(play);
        reachedResult = true;
        resultFrame = frame;
        RequestHeadlessQuit();
      }
      ++playsSeen;
    }
    before = now;
    if ((frame & 63) == 0 && ThreadCpuMilliseconds() - cpuStart > limits.cpuMilliseconds) {
      cpuExceeded = true;
      RequestHeadlessQuit();
    }
  };
  const SimResult run = RunSim(options);
  if (!run.ok) return Refused("the replay could not run: " + run.error);
  play.framesRun = run.framesRun;
  if (cpuExceeded)
    return Refused("the replay took more than " + std::to_string(limits.cpuMilliseconds) +
                   " ms of CPU time");
  // A key log cut short ends before its play's result: the rest of the presses are not there.
  int lastEventFrame = -1;
  for (const KeyEvent& e : events) lastEventFrame = std::max(lastEventFrame, e.frame);
  // An own log ends as its play reaches its result, so it must hold the music's end: one
  // without it was cut short.
  if (!reachedResult || (ownLog ? songEndMusicFrame < 0 : lastEventFrame < resultFrame))
    return Refused("replay ends before the result");
  // From here the replay's counts stay beside the refusal, for whoever reads why.
  auto refuse = [&play](const char* why) {
    play.refusal = why;
    return play;
  };
  const auto song = static_cast<size_t>(play.song);
  if (keyLog.size() > kKeyLogBytesPerRow * rowsPlayed + kKeyLogSlack)
    return refuse("the key log is longer than its plays");
  if (lastEventFrame > resultFrame + limits.menuFrames) return refuse("the key log runs past its play");
  // Where the recorded play heard its music end decides which rows it played: an end before the
  // last row, or well before the music's own length, drops rows from the play.
  if (songEndMusicFrame >= 0 && songEndMusicFrame < facts.lastRowTime[song])
    return refuse("the music ends before the chart's last row");
  if (songEndMusicFrame >= 0 && songEndMusicFrame < facts.musicFrames[song] - kMusicEndSlack)
    return refuse("the music ends early");
  play.accepted = true;
  return play;
}

CheckedPlay CheckLibraryPlay(const std::string& scratchFolder, const SentLibraryChart& chart,
                             const std::string& keyLog, int rules, const CheckLimits& limits) {
  std::vector<KeyEvent> events;
  CarriedState carried;
  bool named = false;
  const std::string unread = ReadKeyLog(keyLog, rules, &events, &carried, &named);
  if (!unread.empty()) return Refused(unread);
  // The key log names its chart as the player's library did: the same file, position, SyncOffset
  // and music length, which the replay's scan measures again from its silence.
  const std::string sent = DigestHex(Sha256Of(chart.chartFile.data(), chart.chartFile.size())) +
                           "/" + std::to_string(chart.position) + "/" +
                           std::to_string(chart.syncOffsetMs) + "/" + std::to_string(chart.musicFrames);
  if (!named || carried.chartKey != sent) return Refused("the key log names another chart than the one sent");
  LibrarySongFolder song;
  std::string error;
  if (!MakeLibrarySongFolder(scratchFolder, chart, song, error)) return Refused(error);
  if (keyLog.size() > kKeyLogBytesPerRow * static_cast<size_t>(song.chart.rowsKept) + kKeyLogSlack)
    return Refused("the key log is longer than its play");

  CheckedPlay play;
  bool reachedResult = false;
  int resultFrame = -1, lastRowTime = 0;
  int songEndFrame = -1, songEndMusicFrame = -1, lastMusicFrame = -1;
  int musicEndFrame = -1;  // the frame the replay's own music stopped in
  bool cpuExceeded = false;
  size_t nextEvent = 0;
  GameScene before = ScenePlay;
  const double cpuStart = ThreadCpuMilliseconds();

  SimOptions options;
  options.dir = scratchFolder;
  options.keysText = keyLog;
  options.output = limits.output;
  options.songs = {song.songs};
  options.libraryMusicFrames = chart.musicFrames;
  options.frames = static_cast<int>(chart.musicFrames) + 600 + 120 + limits.menuFrames;
  options.afterFrame = [&](int frame) {
    const PlayState& p = gameState.play;
    const int musicFrame = std::max(p.musicFrame, lastMusicFrame);
    for (; nextEvent < events.size() && events[nextEvent].frame <= frame; ++nextEvent)
      if (events[nextEvent].songEnd && before == ScenePlay && songEndFrame < 0) {
        songEndFrame = frame;
        songEndMusicFrame = musicFrame;
      }
    const GameScene now = gameState.currentScene;
    if (now == ScenePlay && musicEndFrame < 0 && lastMusicFrame >= 0 && p.musicHandle == -1)
      musicEndFrame = frame;
    lastMusicFrame = now == ScenePlay ? p.musicFrame : -1;
    // The chart's rows as its play's first frame loaded them: a row judged loses its time.
    if (frame == 0 && now == ScenePlay)
      for (int row = 0; row + 1 < p.chartRows; ++row) lastRowTime = std::max(lastRowTime, p.chartTable.rowTime[row]);
    if (before == ScenePlay && now == SceneResult && !reachedResult) {
      TakeResult(play);
      reachedResult = true;
      resultFrame = frame;
      RequestHeadlessQuit();
    }
    before = now;
    if ((frame & 63) == 0 && ThreadCpuMilliseconds() - cpuStart > limits.cpuMilliseconds) {
      cpuExceeded = true;
      RequestHeadlessQuit();
    }
  };
  const SimResult run = RunSim(options);
  if (!run.ok) {
    // The key log's chart was checked against the file above: one the library does not list
    // is a file it cannot play.
    if (run.error.find("is in none of the songs folders") != std::string::npos)
      return Refused("the chart file cannot be played");
    return Refused("the replay could not run: " + run.error);
  }
  play.framesRun = run.framesRun;
  if (cpuExceeded)
    return Refused("the replay took more than " + std::to_string(limits.cpuMilliseconds) +
                   " ms of CPU time");
  // A library play's log ends with its play, whose music's end it holds: one without it was cut
  // short (or never ended).
  if (!reachedResult || songEndFrame < 0) return Refused("replay ends before the result");
  int lastEventFrame = -1;
  for (const KeyEvent& e : events) lastEventFrame = std::max(lastEventFrame, e.frame);
  auto refuse = [&play](const char* why) {
    play.refusal = why;
    return play;
  };
  if (lastEventFrame > resultFrame + limits.menuFrames) return refuse("the key log runs past its play");
  // The music's end decides which rows the play had: the key log's SONGEND and the sent length
  // must agree, and neither may cut rows off.
  if (musicEndFrame >= 0 && musicEndFrame < songEndFrame)
    return refuse("the music is shorter than the key log's play");
  if (songEndMusicFrame < lastRowTime) return refuse("the music ends before the chart's last row");
  if (songEndMusicFrame < chart.musicFrames - kMusicEndSlack) return refuse("the music ends early");
  play.level = chart.position;
  play.accepted = true;
  return play;
}
