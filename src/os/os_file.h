// The file calls the file layer and the kit are written against: the Windows calls themselves
// on Windows, stand-ins for them on POSIX. Paths are UTF-16 and take either separator. Windows
// opens a path without regard to letter case; on POSIX a path whose exact spelling does not exist
// is resolved component by component without regard to ASCII case, to the same effect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

struct OsFileRecord;
using OsFile = OsFileRecord*;  // nullptr: no file

OsFile OsCreateFileForRead(const char16_t* path);  // existing file, read only; nullptr on failure
// The same for a path exactly as the system names it (POSIX: its bytes; Windows: its UTF-16),
// with no resolution of letter case: a file of the player's found by a listing.
OsFile OsOpenNativeFileForRead(const std::filesystem::path& path);
// Another handle to an open file, with its own file pointer at 0; nullptr on failure.
OsFile OsDuplicateHandle(OsFile file);
int64_t OsGetFileSize(OsFile file);                // size in bytes, -1 on failure
int OsSetFilePointer(OsFile file, int64_t offset); // from the start; 0, or -1 on failure
int64_t OsReadFile(OsFile file, void* destination, size_t count);  // bytes read, -1 on failure
void OsCloseHandle(OsFile file);                   // nullptr is ignored

// The working directory as UTF-16 with '/' separators; units written (no terminator
// counted), or -1 when it does not fit in capacity units including the terminator.
int OsGetCurrentDirectory(char16_t* buffer, size_t capacity);
int OsSetCurrentDirectory(const char16_t* path);  // 0, or -1 when the folder cannot be entered
// 1 when a file or a folder is at path (on POSIX spelled in any ASCII case, as Windows finds
// it); else 0.
int OsPathExists(const char16_t* path);
// The folder of the running program's executable, as OsGetCurrentDirectory writes it.
int OsGetGameFolder(char16_t* buffer, size_t capacity);

// Where an installed game keeps the player's files, as OsGetCurrentDirectory writes it: the
// game's own folder under the player's data folder (records and log) or settings folder. POSIX:
// $XDG_DATA_HOME/lumaroc or $XDG_CONFIG_HOME/lumaroc, each by default under $HOME
// (.local/share, .config); Windows: %APPDATA%\Lumaroc for both. -1 when the system names no such
// folder (no HOME, say) or it does not fit.
enum class PlayerFolder { kData, kSettings };
int OsGetPlayerFolder(PlayerFolder which, char16_t* buffer, size_t capacity);

// The file's last write as a Windows file time (100 ns units since 1601); 0 when unknown.
uint64_t OsGetFileWriteTime(const char16_t* path);

// Units of the root an absolute path starts with ("/" on POSIX; "C:/" or "//server/share/" on
// Windows, either separator), 0 for a relative path.
size_t OsPathRootLength(const char16_t* path);
// The separator the system's own programs show paths with: '/' on POSIX, '\\' on Windows.
char OsShownSeparator();

// Makes the folder at path (its parent must exist): 0 when it is a folder afterwards, -1 if not.
int OsMakeFolder(const char16_t* path);

// 1 when this process may make files in the folder at path, 0 when it may not (OsLastErrorText
// says why), -1 when no folder is there.
int OsCanWriteFolder(const char16_t* path);

// Replaces the file at path with size bytes in one step: the bytes go to a new file beside it,
// on to the disk, and the new file then takes the old one's place. 0, or -1 with the old file
// left as it was (a crash at any point leaves the old file or the new one, never a mix).
int OsReplaceFile(const char16_t* path, const void* bytes, size_t size);
// Removes the new files that replaces of path cut short by a kill left beside it (only names
// OsReplaceFile gives: the file's name and ".saving-" and six letters or digits); the number
// removed.
int OsRemoveReplaceLeftovers(const char16_t* path);

// Why the last of these calls that failed on this thread failed, in the system's words.
const char* OsLastErrorText();
