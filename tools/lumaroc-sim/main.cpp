// lumaroc-sim: the game, headless, driven by a key script.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "command_line.h"
#include "core/player_settings.h"
#include "input_file.h"
#include "key_script.h"
#include "made_files.h"
#include "os/log.h"
#include "os/number_text.h"
#include "shell/play_log_header.h"
#include "shell/settings.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {

// Runs the headless game once and turns the outcome into files, one JSON line and an exit status.
// Parse fills SimOptions, LoadKeyScript checks the script and hands its text to the run, and main
// refuses a run that could not end before RunSim starts. Output files are registered with
// MadeFiles ahead of the run and kept only at the very end, so a failure on the way removes them.
// Later steps look at result.ok, so the first failure is the one reported.
constexpr char kTool[] = "lumaroc-sim";

void PrintUsage() {
  std::fputs(
      "usage: lumaroc-sim [--dir DIR] [--keys FILE] [--autoplay] [--frames N]\n"
      "                   [--trace FILE] [--calls FILE] [--capture FRAME:FILE.png]... [--log]\n"
      "                   [--timing FILE.png|FILE.csv] [--songs DIR[;DIR2...]]...\n"
      "Runs the game headless in DIR (by default the working folder), which holds load.fds or\n"
      "load/. Like the game, it reads the best records from DIR's data/record.rec and saves\n"
      "there what its plays beat (a replay of a key log ends with the records the session left):\n"
      "run it in a copy of a game folder, not in the one a player plays from. An installed game's\n"
      "load.fds is in its content folder, which lumaroc --help names: copy it into a folder of\n"
      "your own and give that as DIR.\n"
      "  --keys FILE      key script: one event a line, FRAME +KEY, FRAME -KEY, FRAME BLUR MS or\n"
      "                   FRAME SONGEND (the song's music ends there); a line\n"
      "                   '# settings: offset=MS key.up=KEY ...' plays with those settings, as\n"
      "                   in the key log the game writes with --record\n"
      "  --autoplay       plays every row of a play as well as the rules allow\n"
      "  --frames N       stops after N frames; without it the run ends at the first song select\n"
      "                   frame after the key script's last event, so the script must press\n"
      "                   ENTER to leave the title\n"
      "  --trace FILE     the game's state as one JSON object a line, after each frame\n"
      "  --calls FILE     every call into the game kit, one a line\n"
      "  --capture FRAME:FILE.png  saves the picture of that frame (0 is the first)\n"
      "  --timing FILE.png|FILE.csv  how early or late every row of each play was judged: a\n"
      "                   graph, or the rows (song, level, row, row time, press frame, error\n"
      "                   in frames and in ms, judgement)\n"
      "  --log            the kit's log on stderr\n"
      "  --songs DIR      a songs folder of StepMania packs (repeat it, or join folders with\n"
      "                   ';'), read only: the run's library, its index and plays kept in DIR's\n"
      "                   data/ (--dir's), never in the player's. The folders are scanned\n"
      "                   whole before the first frame. A key script with a line\n"
      "                   '# chart: KEY' (as the key log of a library play, saved with the play,\n"
      "                   begins) starts at that chart's play and ends at its result\n"
      "A key script with a line '# chart: built-in SONG LEVEL' (the own key log of a built-in\n"
      "play made while the library was in use) starts at that play and ends at its result, with\n"
      "no --songs.\n"
      "Every FILE is relative to the working folder, not to DIR. At the end one JSON line on\n"
      "stdout gives the frames run, the final scene, the records and the game's exit code.\n",
      stdout);
}

// Shared by --frames and the frame of --capture, so neither takes a number above the simulator's
// own cap.
bool ParseCount(const std::string& text, int& value) {
  return ParseWholeNumber(text, 0, kSimFrameCap, value);
}

// False after a usage error, with its exit status in *status.
bool Parse(int argc, char** argv, SimOptions* options, std::string* timingFile, bool* timingGraph,
           int* status) {
  // Returns false so that a check can report and leave Parse in one statement. The option handlers
  // below work differently: they return the error text, and an empty string accepts the value.
  auto misuse = [status](const std::string& message) {
    *status = UsageError(kTool, message);
    return false;
  };
  ArgumentLoop loop(kTool);
  loop.Flag("--autoplay", &options->autoplay)
      .Flag("--log", &options->log)
      .Value("--dir", "a value", &options->dir)
      .Value("--keys", "a value", &options->keysFile)
      .Value("--trace", "a value", &options->traceFile)
      .Value("--calls", "a value", &options->callsFile)
      .Value("--songs", "a value",
             [&](const std::string& value) {
               // One value may name several folders, and a repeated --songs adds to those before
               // it.
               const std::vector<std::string> folders = SongsFolderList(value);
               if (folders.empty()) return "--songs takes a folder, not '" + Printable(value) + "'";
               options->songs.insert(options->songs.end(), folders.begin(), folders.end());
               return std::string();
             })
      .Value("--timing", "a value",
             [&](const std::string& value) {
               std::string error;
               // The kind of output is settled from the file's name while parsing, so a wrong one
               // is refused before a long run and not after it.
               if (!TimingFileIsGraph(value, *timingGraph, error)) return Printable(error);
               *timingFile = value;
               return std::string();
             })
      .Value("--frames", "a value",
             [&](const std::string& value) {
               if (ParseCount(value, options->frames)) return std::string();
               return "--frames takes a whole number up to " + std::to_string(kSimFrameCap) + ", not '" +
                      Printable(value) + "'";
             })
      .Value("--capture", "a value", [&](const std::string& value) {
        // Splits at the first colon only, so a Windows path keeps its own: "12:C:/a.png" is frame
        // 12 and "C:/a.png".
        const size_t colon = value.find(':');
        int frame = 0;
        if (colon == std::string::npos || colon + 1 == value.size() || !ParseCount(value.substr(0, colon), frame))
          return "--capture takes FRAME:FILE.png, not '" + Printable(value) + "'";
        // One frame can be captured to one file only.
        for (const auto& capture : options->captures)
          if (capture.first == frame) return "two --capture of frame " + std::to_string(frame);
        options->captures.emplace_back(frame, value.substr(colon + 1));
        return std::string();
      });
  if ((*status = loop.Run(argc, argv)) != 0) return false;
  // This waits until the whole line is parsed, because --frames may stand after --capture. Frames
  // count from 0: with --frames 100 the last that can be captured is 99, and 100 is refused. A
  // negative frames means no limit was given, and then main compares with the frames really run.
  for (const auto& [frame, path] : options->captures) {
    if (options->frames >= 0 && frame >= options->frames) {
      return misuse("--capture " + std::to_string(frame) + ":" + Printable(path) + " is past the run's end: --frames " +
                    std::to_string(options->frames) + " runs frames 0 to " + std::to_string(options->frames - 1));
    }
  }
  return true;
}

// Reads and checks the key script into options->keysText; false after the message.
bool LoadKeyScript(SimOptions* options, std::vector<KeyEvent>* events, int* enterCode, bool* namesChart) {
  // No script is no error: events stay empty and enterCode keeps the default main gave it.
  if (options->keysFile.empty()) return true;
  std::string error;
  if (!ReadInputFile(options->keysFile, &options->keysText, &error)) {
    Failure(kTool, error);
    return false;
  }
  // Starts from the defaults, so a script without a settings line is checked against the default
  // Enter key.
  PlayerSettings player = kDefaultPlayerSettings;
  CarriedState carried;
  // The three readers go over the same text, and the first that fails sets the error. The carried
  // state is read here only to check it and to learn whether the script names a chart; the values
  // are dropped.
  if (!ParseKeyScript(options->keysText, *events, error) ||
      !ReadKeyScriptSettings(options->keysText, player, error) ||
      !ReadCarriedState(options->keysText, &carried, namesChart, &error)) {
    Failure(kTool, Printable(options->keysFile, options->keysFile.size()) + ": " + error);
    return false;
  }
  *enterCode = player.menuKeys[kEnterKey];
  options->keysFile.clear();  // the run takes the text read here
  return true;
}

// Only a press counts, on the key the script's own settings give to Enter. Stalls and song ends
// have scan code -1 and are never held, so they do not match.
bool PressesEnter(const std::vector<KeyEvent>& events, int enterCode) {
  for (const KeyEvent& e : events)
    if (e.held && e.scanCode == enterCode) return true;
  return false;
}

// True when dir holds content where the game's file layer looks: load.fds or a folder load, in
// any letter case.
bool HasContent(const std::string& dir) {
  // A folder that cannot be read ends the loop through ec and counts as having no content; nothing
  // is thrown.
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // tolower is undefined for negative values, which a plain char can have for bytes above 7F,
    // hence the cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The type matters as well as the name: a folder called load.fds or a plain file called load
    // does not count.
    if ((name == "load.fds" && !it->is_directory(ec)) || (name == "load" && it->is_directory(ec))) return true;
  }
  return false;
}

bool WriteTimingCsv(const std::string& path, const std::string& csv, std::string& error) {
  bool written = false;
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    written = std::fwrite(csv.data(), 1, csv.size(), file) == csv.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    written = std::fclose(file) == 0 && written;
  }
  if (written) return true;
  error = Printable(path, path.size()) + ": cannot write the timing table";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswersHelp(argc, argv, PrintUsage)) return 0;
  SimOptions options;
  int status = 0;
  std::string timingFile;
  bool timingGraph = false;
  if (!Parse(argc, argv, &options, &timingFile, &timingGraph, &status)) return status;
  std::vector<KeyEvent> events;
  // Replaced by the script's own Enter key when LoadKeyScript reads one.
  int enterCode = kDefaultPlayerSettings.menuKeys[kEnterKey];
  bool namesChart = false;
  if (!LoadKeyScript(&options, &events, &enterCode, &namesChart)) return 1;
  // A script that names a chart is exempt, as its run starts at the play and ends at the result
  // without passing the title.
  if (options.frames < 0 && !namesChart && !PressesEnter(events, enterCode)) {
    // Without a frame limit the run ends at a song select, and only ENTER leaves the title.
    return UsageError(kTool, "the run could never end: give --frames N, or --keys with ENTER pressed");
  }
  if (!options.dir.empty()) {
    const std::string problem = InputFolderProblem(options.dir);
    if (!problem.empty()) return Failure(kTool, problem);
  }
  // The game's own reports of files it cannot load go to the log (--log), not to a tool's
  // standard error. Missing content is input the game copes with, so the run goes on; it is
  // only said, once.
  ShowProblemReports(false);
  if (!HasContent(options.dir)) {
    const std::string dir = options.dir.empty() ? "the working folder" : Printable(options.dir, options.dir.size());
    std::fprintf(stderr, "%s: no content found in %s (looked for load.fds and load/)\n", kTool, dir.c_str());
  }

  // Each return between here and Keep drops the output files, including those of a run that failed
  // halfway.
  MadeFiles made;
  for (const std::string& path : {options.traceFile, options.callsFile, timingFile})
    if (!path.empty()) made.File(path);
  for (const auto& capture : options.captures) made.File(capture.second);
  SimResult result = RunSim(options);
  if (result.ok) {
    for (const auto& [frame, path] : options.captures) {
      // framesRun is a count and frames are numbered from 0, so after 100 frames 99 was reached
      // and 100 was not.
      if (frame < result.framesRun) continue;
      result.ok = false;
      result.error = Printable(path, path.size()) + ": frame " + std::to_string(frame) +
                     " was never reached (the run ended after " + std::to_string(result.framesRun) + " frames)";
      break;
    }
  }
  // Without --frames, reaching the cap means that the expected end never came, so it is an error.
  // With --frames the same number of frames is a normal end.
  if (result.ok && options.frames < 0 && result.framesRun >= kSimFrameCap) {
    result.ok = false;
    result.error = "the run never came to the song select after the key script's last event (stopped after " +
                   std::to_string(kSimFrameCap) + " frames)";
  }
  // Written only after the checks above, so a run already judged a failure makes no timing file. A
  // failed write clears ok and goes through the same reporting below.
  if (result.ok && !timingFile.empty()) {
    if (timingGraph)
      result.ok = WriteTimingGraph(timingFile, result.plays, result.error);
    else
      result.ok = WriteTimingCsv(timingFile, TimingCsv(result.plays), result.error);
  }
  if (!result.error.empty()) std::fprintf(stderr, "%s: %s\n", kTool, result.error.c_str());
  // With no frame run there is nothing to sum up. A run that failed later still prints its JSON
  // line, so a script can see how far it came, and then exits with 1.
  if (!result.ok && result.framesRun == 0) return 1;
  std::printf("%s\n", SimResultJson(result).c_str());
  if (!result.ok) return 1;
  made.Keep();
  return 0;
}
