// The game binary: the SDL host under the game, in the game folder, with the player's settings.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/game_state.h"
#include "library/library_shelf.h"
#include "os/log.h"
#include "os/os_console.h"
#include "os/os_stop.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_message_box.h"
#include "results/record_file.h"
#include "scores/score_client.h"
#include "shell/calibration.h"
#include "shell/game.h"
#include "shell/game_folder.h"
#include "shell/key_recorder.h"
#include "shell/pad_mapping.h"
#include "shell/settings_notice.h"
#include "shell/settings_writer.h"
#include "shell/settings.h"
#include "shell/settings_reference.h"

namespace {
// The notices of the run in a message box, for a player who reads no standard error (a game
// started from a desktop menu or from Explorer); the box waits until it is closed.
void ShowNotices() {
  const std::string notices = TakeNotices();
  if (!notices.empty() && !OsStandardErrorIsRead()) SdlShowMessageBox("Lumaroc", notices.c_str());
}

// How every start ends: the log is closed and the notices shown.
int Finish(int status) {
  FinishReportFile();
  ShowNotices();
  return status;
}

int RefuseCommandLine(const std::string& error) {
  ReportNotice("%s", error.c_str());
  std::fputs("(lumaroc --help lists the options)\n", stderr);
  return Finish(2);
}

// Offsets or pad lines the player chose to save, written into the player's settings file.
int Save(const std::string& settingsPath, const std::vector<SettingValue>& values) {
  const std::string error = WriteSettingValues(settingsPath, values);
  if (!error.empty()) {
    ReportNotice("%s", error.c_str());
    return 1;
  }
  std::printf("Saved in %s.\n", settingsPath.c_str());
  return 0;
}

int MapPad(const std::string& settingsPath) {
  std::string lines;
  bool save = false;
  const int status = RunPadMapping({CaptureSdlPadPresses, TakeSdlPadPress}, lines, &save);
  if (status != 0) return status;
  if (lines.empty()) {
    std::puts("No controller input was given.");
    return 1;
  }
  if (save) {
    std::printf("%s", lines.c_str());
    // Only controller lines: a device's name is the only outside text in them.
    std::vector<SettingValue> values;
    for (const SettingValue& value : SettingValuesOf(lines))
      if (value.name.rfind("pad.", 0) == 0) values.push_back(value);
    return Save(settingsPath, values);
  }
  std::printf("Put these lines in %s:\n%s", kSettingsFileName, lines.c_str());
  return 0;
}

int Calibrate(const std::string& settingsPath) {
  // A player who reads no standard output either is asked in the window.
  std::vector<SettingValue> found;
  const int status = RunCalibration(OsStandardErrorIsRead() ? nullptr : &found);
  return status != 0 || found.empty() ? status : Save(settingsPath, found);
}

// With a score server set, the client that sends the plays; false (told why) when it cannot.
bool StartSending(const Settings& settings, const GameFolders& folders) {
  if (settings.scoreServer.empty()) return false;
  std::string error;
  if (StartScoreClient({settings.scoreServer, settings.playerName, settings.scoreCaFile,
                        folders.log, GameVersion()},
                       error))
    return true;
  ReportProblem("%s", error.c_str());
  return false;
}

// The songs folder of the game's and those of the songs setting (a relative one is the game
// folder's, or the command's folder's when given on the command line); the shelf stays closed,
// and the game the built-in one, when none of them is there.
void OpenSongs(const Settings& settings, const GameFolders& folders, const std::string& givenIn) {
  std::vector<std::filesystem::path> songs = {std::filesystem::u8path(folders.songs)};
  for (const std::string& folder : SongsFolderList(settings.songs))
    songs.push_back(std::filesystem::u8path(givenIn.empty() ? folder : PathGivenIn(givenIn, folder)));
  // The databases go in the data folder, which a portable copy makes only when it saves.
  std::error_code error;
  for (const std::filesystem::path& folder : songs)
    if (std::filesystem::is_directory(folder, error)) {
      MakeFolderPath(folders.log);
      break;
    }
  OpenShelf(songs, std::filesystem::u8path(folders.log));
}

int Play(const Settings& settings, const GameFolders& folders) {
  if (settings.calibrate) return Calibrate(folders.settings);
  if (settings.mapPad) return MapPad(folders.settings);
  // Every play kept for sending is the session's key log, and so is every library play's: the
  // recorder runs for any of them.
  const bool sending = StartSending(settings, folders);
  if (settings.record.empty() && !sending && !ShelfInUse()) return RunGame();
  std::string error;
  const std::unique_ptr<Host> recorder =
      StartSessionRecorder(SdlHost(), settings.record, PlaySettingsWords(settings),
                           sending ? PlayLeftHandler(QueuePlay) : nullptr, error,
                           sending ? LibraryPlayLeftHandler(QueueLibraryPlay) : nullptr);
  if (recorder == nullptr) {
    EndScoreClient();
    ReportNotice("%s", error.c_str());
    return 1;
  }
  SelectHost(recorder.get());
  const int status = RunGame();
  SelectHost(&SdlHost());
  EndScoreClient();
  return status;
}

// The ignored lines of the settings files in a message box, for a player who reads no standard
// error, once for each version of the files.
void ShowSettingsProblems(const GameFolders& folders, const std::vector<std::string>& problems) {
  if (problems.empty() || OsStandardErrorIsRead()) return;
  std::string text;
  ReadSettingsBytes(folders.settings, text);
  if (!folders.packSettings.empty()) ReadSettingsBytes(folders.packSettings, text);
  if (SettingsNotYetTold(text, folders.log + "/" + kSettingsToldFile))
    SdlShowMessageBox("Lumaroc", SettingsNoticeText(problems).c_str());
}
}  // namespace

int main(int argc, char** argv) {
  OsAttachParentConsole();
  // The command line alone first: it may ask for the help or name the game folder, whose
  // settings file it then overrides.
  Settings line;
  std::string error;
  if (!ApplySettingsArguments(argc, argv, line, error)) return RefuseCommandLine(error);
  GameFolders folders;
  if (line.help) {
    // The folders as the game would find them, without telling what it would report there.
    ShowProblemReports(false);
    const bool found = EnterGameFolder(line.dir, folders) == 0;
    std::fputs(SettingsHelp().c_str(), stdout);
    if (found) std::printf("\n%s%s", GameFoldersText(folders).c_str(), SongsFolderText(folders).c_str());
    return 0;
  }
  if (line.version) {
    std::printf("lumaroc %s\n", GameVersion());
    return 0;
  }
  // Paths on the command line are the folder's the command was given in.
  const std::string commandFolder = WorkingFolderPath();
  if (EnterGameFolder(line.dir, folders) != 0) return Finish(2);
  SetRecordFolder(folders.records);
  MakeRecordsFolder(folders);
  SetReportFile((folders.log + "/lumaroc.log").c_str());
  ShowNotices();  // no content: the game runs on, without pictures or sounds

  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsFile(folders.settings, settings, problems);
  if (!folders.packSettings.empty())
    ReadSettingsFile(folders.packSettings, settings, problems, SettingsSource::kPack);
  for (const std::string& problem : problems) ReportProblem("%s (ignored)", problem.c_str());
  ShowSettingsProblems(folders, problems);
  if (!ApplySettingsArguments(argc, argv, settings, error)) return RefuseCommandLine(error);
  if (!line.record.empty()) settings.record = PathGivenIn(commandFolder, line.record);
  if (!line.scoreCaFile.empty()) settings.scoreCaFile = PathGivenIn(commandFolder, line.scoreCaFile);
  error = KeyConflict(settings.player);
  const std::string clashing = KeyConflictSettings(settings.player);
  if (!clashing.empty()) error += " (" + clashing + ")";
  if (error.empty()) error = PadConflict(settings.pads);
  if (!error.empty()) {
    ReportNotice("%s", error.c_str());
    return Finish(2);
  }
  gameState.settings = settings.player;
  SetSdlPresentation({settings.scale, settings.fullscreen});
  SetSdlPadBindings(PadBindingsOf(settings));
  // The player's controller mappings sit beside the settings file.
  const size_t folderEnd = folders.settings.find_last_of("/\\");
  SetSdlControllerMappings(folderEnd == std::string::npos
                               ? std::string(kControllerMappingsFile)
                               : folders.settings.substr(0, folderEnd + 1) + kControllerMappingsFile);
  // A stop request ends the game between frames, as closing its window does, so that a play on
  // the result screen is still recorded.
  OsWatchStopRequests();
  SelectHost(&SdlHost());
  OpenSongs(settings, folders, line.songs.empty() ? std::string() : commandFolder);
  const int status = Play(settings, folders);
  CloseShelf();
  return Finish(status);
}
