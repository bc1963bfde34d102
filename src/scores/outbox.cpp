/*
 * Keeps plays in a folder, one numbered text file each, until they are removed. Add picks the next
 * number and hands over to Write, which turns the play into text with OutboxFileText; Plays lists
 * the folder and parses the files back with ReadOutboxFile. The writer and the reader must agree
 * line for line. Open has to come first, as it sets the folder the other methods work in.
 */
#include "scores/outbox.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "os/number_text.h"
#include "os/os_file.h"
#include "os/utf.h"

namespace fs = std::filesystem;

namespace {

// The reader compares this whole line, so changing it makes the files already in an outbox
// unreadable.
constexpr char kMark[] = "lumaroc outbox play 1";
constexpr char kPrefix[] = "play-";
constexpr char kSuffix[] = ".txt";
// A play's file is its key log and a few short lines; past this it is no file the game wrote.
constexpr uintmax_t kMostFileBytes = 1024 * 1024;

// The number in a name the outbox gives ("play-0000000000000007.txt"); 0 for any other name.
uint64_t NumberOfName(const std::string& name) {
  const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
  // The length is tested first, 5 + 16 + 4 = 25 characters, so the fixed positions used below
  // exist. Sixteen digits fit in 64 bits without overflow.
  if (name.size() != prefix + 16 + suffix || name.rfind(kPrefix, 0) != 0 ||
      name.compare(prefix + 16, suffix, kSuffix) != 0)
    return 0;
  uint64_t number = 0;
  for (size_t i = prefix; i < prefix + 16; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    number = number * 10 + static_cast<uint64_t>(name[i] - '0');
  }
  return number;
}

bool ReadWhole(const std::string& line, const char* field, int low, int high, int& value) {
  // The space belongs to the mark, so the field "play" does not match a "player" line.
  const std::string mark = std::string(field) + " ";
  return line.rfind(mark, 0) == 0 && ParseWholeNumber(line.substr(mark.size()), low, high, value);
}

bool ReadText(const std::string& line, const char* field, std::string& value) {
  const std::string mark = std::string(field) + " ";
  if (line.rfind(mark, 0) != 0) return false;
  value = line.substr(mark.size());
  return true;
}

}  // namespace

std::string OutboxFileText(const OutboxPlay& p) {
  const SentLibraryChart& c = p.library;
  // A library play gets a line such as "library sm 2 9 5400": kind, position, sync offset, music
  // frames. Another play gets its content key there instead.
  std::string text = std::string(kMark) + "\nplayer " + p.player + "\nversion " + p.gameVersion +
                     "\nrules " + std::to_string(p.rules) + "\n" +
                     (p.isLibrary ? "library " + c.kind + " " + std::to_string(c.position) + " " +
                                        std::to_string(c.syncOffsetMs) + " " + std::to_string(c.musicFrames)
                                  : "content " + p.content) +
                     "\nplay " + std::to_string(p.play) + "\n";
  if (p.serverId > 0) text += "server-id " + std::to_string(p.serverId) + "\n";
  if (p.isLibrary)
    text += "title " + c.title + "\nartist " + c.artist + "\nchart " + std::to_string(c.chartFile.size()) +
            "\n" + c.chartFile;
  // No line break is added between the chart's bytes and this line, because the reader finds the
  // end of the chart by its length.
  return text + "keylog " + std::to_string(p.keyLog.size()) + "\n" + p.keyLog;
}

// Fills p as it parses, so after false p may hold part of a play and must not be used.
bool ReadOutboxFile(const std::string& text, OutboxPlay& p) {
  size_t at = 0;
  auto line = [&](std::string& out) {
    const size_t end = text.find('\n', at);
    // A line counts only with its line break; text that ends without one is refused.
    if (end == std::string::npos) return false;
    out = text.substr(at, end - at);
    at = end + 1;
    return true;
  };
  // A length's line and that many bytes.
  auto counted = [&](const std::string& head, const char* field, std::string& out) {
    int length = 0;
    // The stated length is checked against the bytes left before anything is copied: "keylog 5"
    // with four bytes after it fails. The subtraction cannot wrap, since at never passes the end
    // of the text.
    if (!ReadWhole(head, field, 0, static_cast<int>(kMostFileBytes), length) ||
        text.size() - at < static_cast<size_t>(length))
      return false;
    out = text.substr(at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    return true;
  };
  std::string mark, player, version, rules, content, play, next;
  // The content line and the one after play are taken as they are here; which forms they have is
  // decided below.
  if (!line(mark) || mark != kMark || !line(player) || !ReadText(player, "player", p.player) ||
      !line(version) || !ReadText(version, "version", p.gameVersion) || !line(rules) ||
      !ReadWhole(rules, "rules", 1, 1000000, p.rules) || !line(content) || !line(play) ||
      !ReadWhole(play, "play", 0, 9999, p.play) || !line(next))
    return false;
  p.isLibrary = content.rfind("library ", 0) == 0;
  if (p.isLibrary) {
    SentLibraryChart& c = p.library;
    std::istringstream words(content.substr(8));
    std::string position, sync, frames;
    int music = 0;
    if (!(words >> c.kind >> position >> sync >> frames) || !ParseWholeNumber(position, 1, 9999, c.position) ||
        !ParseWholeNumber(sync, 0, 9, c.syncOffsetMs) ||
        !ParseWholeNumber(frames, 1, static_cast<int>(kMaxSentMusicFrames), music))
      return false;
    c.musicFrames = music;
  } else if (!ReadText(content, "content", p.content)) {
    return false;
  }
  // The server id line is optional and is written only for an id above 0. When it is there, one
  // more line is read, so that next again holds the title or keylog line.
  p.serverId = 0;
  if (next.rfind("server-id ", 0) == 0) {
    int id = 0;
    if (!ReadWhole(next, "server-id", 1, 2147483647, id) || !line(next)) return false;
    p.serverId = id;
  }
  if (p.isLibrary) {
    std::string artist, chart;
    if (!ReadText(next, "title", p.library.title) || !line(artist) ||
        !ReadText(artist, "artist", p.library.artist) || !line(chart) ||
        !counted(chart, "chart", p.library.chartFile) || !line(next))
      return false;
    // The file of a library play stores no content key; it is made again from the fields just
    // read.
    p.content = LibraryBoardKey(p.library);
  }
  // Bytes left over after the key log make the whole file unreadable.
  return counted(next, "keylog", p.keyLog) && at == text.size();
}

bool Outbox::Open(const std::string& dataFolder, std::string& error) {
  folder_ = dataFolder + "/" + kOutboxFolderName;
  if (OsMakeFolder(Utf16FromUtf8(folder_).c_str()) != 0) {
    error = folder_ + ": cannot be made: " + OsLastErrorText();
    return false;
  }
  // A replace cut short by a kill leaves its new file beside the play's: it goes now.
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder_), ec)) {
    const std::string name = entry.path().filename().u8string();
    const size_t saving = name.find(".saving-");
    // The part before ".saving-" must itself be a play's name, so other files in the folder are
    // left alone.
    if (saving != std::string::npos && NumberOfName(name.substr(0, saving)) != 0)
      OsRemoveReplaceLeftovers(Utf16FromUtf8(folder_ + "/" + name.substr(0, saving)).c_str());
  }
  return true;
}

std::string Outbox::PathOf(uint64_t number) const {
  char name[64];
  // Padded to the 16 digits NumberOfName expects: 7 gives "play-0000000000000007.txt".
  std::snprintf(name, sizeof name, "%s%016" PRIu64 "%s", kPrefix, number, kSuffix);
  return folder_ + "/" + name;
}

std::vector<OutboxPlay> Outbox::Plays(std::vector<std::string>& unreadable) const {
  std::vector<OutboxPlay> plays;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder_), ec)) {
    const std::string name = entry.path().filename().u8string();
    const uint64_t number = NumberOfName(name);
    if (number == 0) continue;  // a replace's leftover, or a file of someone else's
    OutboxPlay play;
    std::error_code sizeError;
    const uintmax_t size = entry.file_size(sizeError);
    std::string text;
    // The size is checked before the read, so an oversized file is never taken into memory.
    if (!sizeError && size <= kMostFileBytes) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      text = bytes.str();
    }
    if (sizeError || size > kMostFileBytes || !ReadOutboxFile(text, play)) {
      // The file stays on the disk; the caller only learns its path.
      unreadable.push_back(folder_ + "/" + name);
      continue;
    }
    // The number is not in the file's text, only in its name.
    play.number = number;
    plays.push_back(std::move(play));
  }
  // A folder is listed in no promised order; sorting puts the lowest number first.
  std::sort(plays.begin(), plays.end(),
            [](const OutboxPlay& a, const OutboxPlay& b) { return a.number < b.number; });
  return plays;
}

bool Outbox::Add(OutboxPlay& play, std::string& error) {
  uint64_t last = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder_), ec))
    last = std::max(last, NumberOfName(entry.path().filename().u8string()));
  // One past the highest name found, without filling gaps: 3 and 7 give 8, an empty folder gives
  // 1. Unreadable files count too, as only names are looked at, so their numbers are not taken
  // again while they are there.
  play.number = last + 1;
  return Write(play, error);
}

// Replaces the file with the play's number, so a play from Plays can be changed and written back
// in place.
bool Outbox::Write(const OutboxPlay& play, std::string& error) {
  const std::string path = PathOf(play.number);
  const std::string text = OutboxFileText(play);
  if (OsReplaceFile(Utf16FromUtf8(path).c_str(), text.data(), text.size()) != 0) {
    error = path + ": cannot be written: " + OsLastErrorText();
    return false;
  }
  return true;
}

bool Outbox::Remove(const OutboxPlay& play, std::string& error) {
  const std::string path = PathOf(play.number);
  std::error_code ec;
  // remove returns false without an error when the file was not there, so a play already gone
  // counts as removed.
  if (!fs::remove(fs::u8path(path), ec) && ec) {
    error = path + ": cannot be removed: " + ec.message();
    return false;
  }
  return true;
}
