#include "shell/settings_notice.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "os/os_file.h"
#include "os/utf.h"
#include "shell/settings.h"

namespace {

// FNV-1a: a change of the file changes its mark; nothing rests on it being hard to forge.
std::string MarkOf(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3u;
  }
  char text[40];
  std::snprintf(text, sizeof text, "fnv1a64 %016" PRIx64 "\n", hash);
  return text;
}

}  // namespace

std::string SettingsNoticeText(const std::vector<std::string>& problems) {
  std::string text = "Some lines of the settings file were ignored; the game goes on without them.\n\n";
  for (const std::string& problem : problems) text += problem + "\n";
  return text;
}

bool SettingsNotYetTold(const std::string& settingsText, const std::string& toldPath) {
  const std::string mark = MarkOf(settingsText);
  std::string told;
  ReadSettingsBytes(toldPath, told);
  if (told == mark) return false;
  // Not remembered (a folder that cannot be written): told again at the next start.
  OsReplaceFile(Utf16FromUtf8(toldPath).c_str(), mark.data(), mark.size());
  return true;
}
