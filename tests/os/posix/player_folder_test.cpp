// The player's folders on POSIX: the XDG base folders when set to a full path, else under HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "os/os_file.h"

namespace {

// Sets (or unsets, with nullopt) an environment variable for the test, and puts it back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string Folder(PlayerFolder which) {
  char16_t path[4096] = {};
  if (OsGetPlayerFolder(which, path, 4096) < 0) return "(none)";
  return std::filesystem::path(std::u16string(path)).generic_string();
}

TEST(PlayerFolder, XdgFoldersWhenFullPathsElseUnderHome) {
  struct Case {
    std::optional<std::string> home, dataHome, configHome;
    std::string data, settings;
  } cases[] = {
      {"/home/p", std::nullopt, std::nullopt, "/home/p/.local/share/lumaroc", "/home/p/.config/lumaroc"},
      {"/home/p/", "/x/data", "/x/config/", "/x/data/lumaroc", "/x/config/lumaroc"},
      // The base folder rules: a relative or empty value counts as unset.
      {"/home/p", "relative", "", "/home/p/.local/share/lumaroc", "/home/p/.config/lumaroc"},
      {"/", std::nullopt, std::nullopt, "/.local/share/lumaroc", "/.config/lumaroc"},
      {std::nullopt, "/x/data", std::nullopt, "/x/data/lumaroc", "(none)"},
      {"", std::nullopt, std::nullopt, "(none)", "(none)"},
      {"home/p", std::nullopt, "/x", "(none)", "/x/lumaroc"},
  };
  for (const Case& c : cases) {
    const ScopedVariable home("HOME", c.home), data("XDG_DATA_HOME", c.dataHome),
        config("XDG_CONFIG_HOME", c.configHome);
    const std::string label = c.home.value_or("(unset)") + " " + c.dataHome.value_or("(unset)");
    EXPECT_EQ(Folder(PlayerFolder::kData), c.data) << label;
    EXPECT_EQ(Folder(PlayerFolder::kSettings), c.settings) << label;
  }
}

TEST(PlayerFolder, APathThatDoesNotFitIsRefused) {
  const ScopedVariable data("XDG_DATA_HOME", "/" + std::string(300, 'x'));
  char16_t path[64];
  EXPECT_EQ(OsGetPlayerFolder(PlayerFolder::kData, path, 64), -1);
  char16_t enough[400];
  EXPECT_EQ(OsGetPlayerFolder(PlayerFolder::kData, enough, 400), 309);
}

}  // namespace
