/*
 * Moves the process into the folder that holds the game's content and reports when there is none.
 * The content check uses relative paths, so its answer belongs to the working folder of that
 * moment and is asked again after each move. Only a given folder that cannot be entered is a
 * failure.
 */
#include "shell/game_folder.h"

#include <cstring>

#include "os/log.h"
#include "os/os_file.h"
#include "os/utf.h"

namespace {

constexpr size_t kPathUnits = 4096;

bool HoldsContent() { return OsPathExists(u"load.fds") == 1 || OsPathExists(u"load") == 1; }

std::string Utf8Of(const char16_t* path) {
  // One UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair needs four for its two
  // units.
  char narrow[kPathUnits * 3];
  return Utf16ToUtf8(path, Utf16Length(path), narrow, sizeof narrow) >= 0 ? narrow : "?";
}

std::string WorkingFolder() {
  char16_t wide[kPathUnits];
  return OsGetCurrentDirectory(wide, kPathUnits) >= 0 ? Utf8Of(wide) : "the working folder";
}

// Enters a UTF-8 folder; false when it cannot be (OsLastErrorText says why).
bool Enter(const std::string& folder) {
  char16_t wide[kPathUnits];
  const long bytes = ConvertCharset("UTF-8", "UTF-16LE", folder.c_str(), folder.size(),
                                    reinterpret_cast<char*>(wide), sizeof wide);
  // The folder is changed only after the whole conversion succeeded.
  return bytes >= 0 && OsSetCurrentDirectory(wide) == 0;
}

}  // namespace

int EnterGameFolder(const std::string& dir) {
  if (!dir.empty()) {
    if (!Enter(dir)) {
      ReportProblem("cannot enter the game folder %s: %s", dir.c_str(), OsLastErrorText());
      return -1;
    }
    // A given folder is kept even without content; the executable's folder is not tried.
    if (!HoldsContent())
      ReportProblem("no game content (load.fds or a load folder) in %s", WorkingFolder().c_str());
    return 0;
  }
  if (HoldsContent()) return 0;
  // Read before the move below, since the report at the end may have to name both folders.
  const std::string working = WorkingFolder();
  char16_t own[kPathUnits];
  if (OsGetGameFolder(own, kPathUnits) < 0 || OsSetCurrentDirectory(own) != 0) {
    ReportProblem("no game content (load.fds or a load folder) in %s", working.c_str());
    return 0;
  }
  const std::string gameFolder = WorkingFolder();
  if (HoldsContent()) return 0;
  // When the game's own folder is the working folder, one name is enough.
  if (gameFolder == working)
    ReportProblem("no game content (load.fds or a load folder) in %s", working.c_str());
  else
    ReportProblem("no game content (load.fds or a load folder) in %s, nor in the game's own "
                  "folder %s",
                  working.c_str(), gameFolder.c_str());
  return 0;
}
