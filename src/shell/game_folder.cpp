#include "shell/game_folder.h"

#include <cstring>

#include "os/log.h"
#include "os/os_file.h"
#include "os/utf.h"
#include "shell/settings.h"

namespace {

constexpr size_t kPathUnits = 4096;
// The installed layout: the executable in PREFIX/games (or PREFIX/bin), the content here.
constexpr char kInstalledContent[] = "/share/games/lumaroc";
// What the Windows installer puts beside the content it installs.
constexpr char16_t kInstalledMarker[] = u"installed.txt";

bool HoldsContent() { return OsPathExists(u"load.fds") == 1 || OsPathExists(u"load") == 1; }

std::string Utf8Of(const char16_t* path) {
  // One UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair needs four for its two
  // units.
  char narrow[kPathUnits * 3];
  return Utf16ToUtf8(path, Utf16Length(path), narrow, sizeof narrow) >= 0 ? narrow : "?";
}

std::string WorkingFolder() {
  const std::string folder = WorkingFolderPath();
  return folder.empty() ? "the working folder" : folder;
}

// Enters a UTF-8 folder; false when it cannot be (OsLastErrorText says why).
bool Enter(const std::string& folder) {
  const std::u16string wide = Utf16FromUtf8(folder);
  return !wide.empty() && OsSetCurrentDirectory(wide.c_str()) == 0;
}

// The folder above a UTF-8 path with '/' separators; "" at a root.
std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 || path[slash - 1] == ':' ? ""
                                                                             : path.substr(0, slash);
}

std::string PlayerFolder(PlayerFolder which) {
  char16_t wide[kPathUnits];
  return OsGetPlayerFolder(which, wide, kPathUnits) >= 0 ? Utf8Of(wide) : "";
}

// The working folder holds the content: where this copy keeps the player's files.
void FindFolders(bool installedLayout, GameFolders& folders) {
  folders.content = WorkingFolder();
  folders.installed = installedLayout || OsPathExists(kInstalledMarker) == 1;
  folders.records = "data";
  folders.log = "data";
  folders.settings = kSettingsFileName;
  folders.songs = "songs";
  if (!folders.installed) return;
  const std::string data = PlayerFolder(PlayerFolder::kData);
  const std::string settings = PlayerFolder(PlayerFolder::kSettings);
  if (data.empty() || settings.empty()) {
    ReportProblem("the player's folders cannot be found (HOME is not set); the records are kept "
                  "in the game folder %s, if it can be written",
                  folders.content.c_str());
    return;
  }
  folders.records = data + "/data";
  folders.log = folders.records;
  folders.settings = settings + "/" + kSettingsFileName;
  folders.songs = data + "/songs";
}

// The executable's copy is installed: its content in the installed layout, or marked.
bool CopyIsInstalled() {
  char16_t own[kPathUnits];
  if (OsGetGameFolder(own, kPathUnits) < 0) return false;
  const std::string folder = Utf8Of(own);
  if (OsPathExists(Utf16FromUtf8(folder + "/" + Utf8Of(kInstalledMarker)).c_str()) == 1) return true;
  const std::string prefix = Parent(folder);
  if (prefix.empty()) return false;
  const std::string content = prefix + kInstalledContent;
  return OsPathExists(Utf16FromUtf8(content + "/load.fds").c_str()) == 1 ||
         OsPathExists(Utf16FromUtf8(content + "/load").c_str()) == 1;
}

// An installed copy in a song pack (the working folder, not itself installed): the player's
// folders, but for the pack's records and its own settings.
void FindPackFolders(GameFolders& folders) {
  FindFolders(true, folders);
  if (folders.log == "data") return;  // no player's folders: all in the pack, as portable
  folders.packSettings = kSettingsFileName;
  const int data = OsCanWriteFolder(u"data");
  if (data == 1 || (data == -1 && OsCanWriteFolder(u".") == 1)) {
    folders.records = folders.content + "/data";
    return;
  }
  const size_t slash = folders.content.rfind('/');
  const std::string name = slash == std::string::npos ? folders.content : folders.content.substr(slash + 1);
  folders.records = PlayerFolder(PlayerFolder::kData) + "/packs/" + (name.empty() ? "root" : name);
}

// Enters the installed layout's content folder beside the executable's folder; true when it
// holds the content.
bool EnterInstalledContent(const std::string& gameFolder) {
  const std::string prefix = Parent(gameFolder);
  return !prefix.empty() && Enter(prefix + kInstalledContent) && HoldsContent();
}

}  // namespace

std::string WorkingFolderPath() {
  char16_t wide[kPathUnits];
  return OsGetCurrentDirectory(wide, kPathUnits) >= 0 ? Utf8Of(wide) : std::string();
}

std::string PathGivenIn(const std::string& folder, const std::string& path) {
  if (folder.empty() || OsPathRootLength(Utf16FromUtf8(path).c_str()) > 0) return path;
  return folder + "/" + path;
}

int EnterGameFolder(const std::string& dir, GameFolders& folders) {
  if (!dir.empty()) {
    if (!Enter(dir)) {
      ReportNotice("cannot enter the game folder %s: %s", dir.c_str(), OsLastErrorText());
      return -1;
    }
    if (!HoldsContent())
      ReportNotice("no game content (load.fds or a load folder) in %s", WorkingFolder().c_str());
    if (OsPathExists(kInstalledMarker) != 1 && CopyIsInstalled())
      FindPackFolders(folders);
    else
      FindFolders(false, folders);
    return 0;
  }
  if (HoldsContent()) {
    FindFolders(false, folders);
    return 0;
  }
  const std::string working = WorkingFolder();
  char16_t own[kPathUnits];
  if (OsGetGameFolder(own, kPathUnits) < 0 || OsSetCurrentDirectory(own) != 0) {
    ReportNotice("no game content (load.fds or a load folder) in %s", working.c_str());
    FindFolders(false, folders);
    return 0;
  }
  const std::string gameFolder = WorkingFolder();
  if (HoldsContent()) {
    FindFolders(false, folders);
    return 0;
  }
  if (EnterInstalledContent(gameFolder)) {
    FindFolders(true, folders);
    return 0;
  }
  OsSetCurrentDirectory(own);
  if (gameFolder == working)
    ReportNotice("no game content (load.fds or a load folder) in %s", working.c_str());
  else
    ReportNotice("no game content (load.fds or a load folder) in %s, nor in the game's own "
                  "folder %s",
                  working.c_str(), gameFolder.c_str());
  FindFolders(false, folders);
  return 0;
}

void MakeFolderPath(const std::string& path) {
  // Each folder from the top down: OsMakeFolder makes one whose parent is there.
  for (size_t end = path.find('/', 1); ; end = path.find('/', end + 1)) {
    const std::u16string folder = Utf16FromUtf8(path.substr(0, end));
    if (OsPathExists(folder.c_str()) != 1) OsMakeFolder(folder.c_str());
    if (end == std::string::npos) return;
  }
}

void MakeRecordsFolder(const GameFolders& folders) {
  if (!folders.installed) return;
  MakeFolderPath(folders.records);
  if (folders.log != folders.records) MakeFolderPath(folders.log);
}

namespace {
// A path of this copy's as the system's own programs write paths, which the player may paste
// into them; a portable copy's paths are the game folder's own.
std::string ShownPath(const GameFolders& folders, const std::string& path, const char* end) {
  std::string text = (OsPathRootLength(Utf16FromUtf8(path).c_str()) == 0 ? folders.content + "/" + path : path) + end;
  for (char& c : text) c = c == '/' ? OsShownSeparator() : c;
  return text;
}
}  // namespace

std::string GameFoldersText(const GameFolders& folders) {
  const auto shown = [&folders](const std::string& path, const char* end) { return ShownPath(folders, path, end); };
  std::string text = std::string(folders.installed ? "This copy is installed" : "This copy is portable") +
                     ": its content is in " + shown(folders.content, "") + "\n";
  if (folders.log == folders.records) {
    text += "  its records and log are in " + shown(folders.records, "/") + "\n";
  } else {
    text += "  its records are in " + shown(folders.records, "/") + "\n  its log is in " +
            shown(folders.log, "/") + "\n";
  }
  text += "  its settings file is " + shown(folders.settings, "") + "\n";
  if (!folders.packSettings.empty())
    text += "  then the pack's " + shown(folders.packSettings, "") + ", which may set only " +
            PackSettingsText() + "\n";
  return text;
}

std::string SongsFolderText(const GameFolders& folders) {
  return "  it plays your StepMania songs from " + ShownPath(folders, folders.songs, "/") +
         " and the folders of the songs setting\n";
}
