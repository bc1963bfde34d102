// The settings file lumaroc.ini from any bytes, and the same bytes as command-line options and
// as a replay's settings words: every value taken stays in its range, and every problem is told
// in one short line a terminal shows as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/settings.h"

namespace {

// A problem line quotes at most a short piece of the bytes it is about.
constexpr size_t kLongestProblem = 400;

void CheckProblem(const std::string& problem) {
  if (problem.size() > kLongestProblem) std::abort();
  for (const char c : problem)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}

// Each whole number is its default or within its row's limits.
void CheckRanges(Settings settings) {
  Settings fresh;
  for (const Setting& row : AllSettings()) {
    if (row.kind != Setting::kWhole) continue;
    const int value = row.whole(settings);
    if (value != row.whole(fresh) && (value < row.low || value > row.high)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  std::vector<std::string> problems;
  ReadSettingsText(text, "lumaroc.ini", settings, problems);
  for (const std::string& problem : problems) CheckProblem(problem);
  CheckRanges(settings);
  KeyConflict(settings.player);

  // The lines as arguments of a command line.
  std::vector<std::string> words{"lumaroc"};
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n' || text[i] == '\0') {
      words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  Settings line;
  std::string error;
  if (!ApplySettingsArguments(static_cast<int>(argv.size()), argv.data(), line, error))
    CheckProblem(error);
  CheckRanges(line);

  Settings replay;
  if (!ApplyPlaySettingsWords(text, replay, error)) CheckProblem(error);
  CheckRanges(replay);
  return 0;
}
