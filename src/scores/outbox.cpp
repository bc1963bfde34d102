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

constexpr char kMark[] = "lumaroc outbox play 1";
constexpr char kPrefix[] = "play-";
constexpr char kSuffix[] = ".txt";
// A play's file is its key log and a few short lines; past this it is no file the game wrote.
constexpr uintmax_t kMostFileBytes = 1024 * 1024;

// The number in a name the outbox gives ("play-0000000000000007.txt"); 0 for any other name.
uint64_t NumberOfName(const std::string& name) {
  const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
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
  std::string text = std::string(kMark) + "\nplayer " + p.player + "\nversion " + p.gameVersion +
                     "\nrules " + std::to_string(p.rules) + "\ncontent " + p.content +
                     "\nplay " + std::to_string(p.play) + "\n";
  if (p.serverId > 0) text += "server-id " + std::to_string(p.serverId) + "\n";
  return text + "keylog " + std::to_string(p.keyLog.size()) + "\n" + p.keyLog;
}

bool ReadOutboxFile(const std::string& text, OutboxPlay& p) {
  std::vector<std::string> lines;
  size_t at = 0;
  // The header: the mark and the fields, each on its line, up to the key log's length.
  for (int count = 0; count < 9; ++count) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
    if (lines.back().rfind("keylog ", 0) == 0) break;
  }
  size_t n = 0;
  auto next = [&]() -> const std::string& {
    static const std::string none;
    return n < lines.size() ? lines[n++] : none;
  };
  if (next() != kMark || !ReadText(next(), "player", p.player) ||
      !ReadText(next(), "version", p.gameVersion) || !ReadWhole(next(), "rules", 1, 1000000, p.rules) ||
      !ReadText(next(), "content", p.content) || !ReadWhole(next(), "play", 0, 9999, p.play))
    return false;
  std::string line = next();
  p.serverId = 0;
  if (line.rfind("server-id ", 0) == 0) {
    int id = 0;
    if (!ReadWhole(line, "server-id", 1, 2147483647, id)) return false;
    p.serverId = id;
    line = next();
  }
  int length = 0;
  if (!ReadWhole(line, "keylog", 0, static_cast<int>(kMostFileBytes), length) || n != lines.size() ||
      text.size() - at != static_cast<size_t>(length))
    return false;
  p.keyLog = text.substr(at);
  return true;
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
    if (saving != std::string::npos && NumberOfName(name.substr(0, saving)) != 0)
      OsRemoveReplaceLeftovers(Utf16FromUtf8(folder_ + "/" + name.substr(0, saving)).c_str());
  }
  return true;
}

std::string Outbox::PathOf(uint64_t number) const {
  char name[64];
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
    if (!sizeError && size <= kMostFileBytes) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      text = bytes.str();
    }
    if (sizeError || size > kMostFileBytes || !ReadOutboxFile(text, play)) {
      unreadable.push_back(folder_ + "/" + name);
      continue;
    }
    play.number = number;
    plays.push_back(std::move(play));
  }
  std::sort(plays.begin(), plays.end(),
            [](const OutboxPlay& a, const OutboxPlay& b) { return a.number < b.number; });
  return plays;
}

bool Outbox::Add(OutboxPlay& play, std::string& error) {
  uint64_t last = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder_), ec))
    last = std::max(last, NumberOfName(entry.path().filename().u8string()));
  play.number = last + 1;
  return Write(play, error);
}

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
  if (!fs::remove(fs::u8path(path), ec) && ec) {
    error = path + ": cannot be removed: " + ec.message();
    return false;
  }
  return true;
}
