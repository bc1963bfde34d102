// The layer order of src/layers.txt, held by every include of src/, tools/, bench/ and fuzz/: a
// file includes only its own layer or folder and what its line of the list lets it use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "os/text_trim.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kScannedFolders[] = {"src", "tools", "server", "bench", "fuzz"};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool IsSource(const fs::path& path) {
  const std::string e = path.extension().string();
  return e == ".cpp" || e == ".h" || e == ".c" || e == ".cc";
}

// The list, each name with what it may use; a layer's names are its own and those of the lines
// above it.
class LayerList {
 public:
  LayerList(const fs::path& root, const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> below;
    for (std::string line; std::getline(in, line);) {
      line = Trim(line.substr(0, line.find('#')));
      if (line.empty()) continue;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) {
        const std::vector<std::string> peers = Words(line);
        for (const std::string& layer : peers) Add("src/" + layer, layer, below);
        below.insert(below.end(), peers.begin(), peers.end());
      } else {
        const std::string place = Trim(line.substr(0, colon));
        Add(place, place, Words(line.substr(colon + 1)));
      }
    }
    for (const auto& [place, name] : names_)
      if (!fs::exists(root / place)) problems_.push_back("the layer list names " + place + ", which is not there");
    for (const auto& [name, uses] : uses_)
      for (const std::string& use : uses)
        if (uses_.count(use) == 0 && !(fs::is_regular_file(root / use) && Owner(use) != ""))
          problems_.push_back("the layer list lets " + name + " use " + use + ", which it does not name");
  }

  // The name whose place holds the file (the longest place that does), "" for none.
  std::string Owner(const std::string& file) const {
    std::string best, owner;
    for (const auto& [place, name] : names_)
      if ((file == place || file.rfind(place + "/", 0) == 0) && place.size() > best.size()) {
        best = place;
        owner = name;
      }
    return owner;
  }

  // Whether a file of `user` may include `file`, which lies in `owner`'s place.
  bool MayInclude(const std::string& user, const std::string& owner, const std::string& file) const {
    if (user == owner) return true;
    const std::set<std::string> reach = Reach(user);
    return reach.count(owner) != 0 || reach.count(file) != 0;
  }

  const std::vector<std::string>& problems() const { return problems_; }

 private:
  void Add(const std::string& place, const std::string& name, std::vector<std::string> uses) {
    if (names_.count(place) != 0) problems_.push_back("the layer list names " + place + " twice");
    names_[place] = name;
    uses_[name] = std::move(uses);
  }

  std::set<std::string> Reach(const std::string& name) const {
    std::set<std::string> reach;
    std::function<void(const std::string&)> visit = [&](const std::string& n) {
      const auto it = uses_.find(n);
      if (it == uses_.end()) return;
      for (const std::string& use : it->second)
        if (reach.insert(use).second) visit(use);
    };
    visit(name);
    return reach;
  }

  std::map<std::string, std::string> names_;  // place -> name
  std::map<std::string, std::vector<std::string>> uses_;
  std::vector<std::string> problems_;
};

std::string Relative(const fs::path& file, const fs::path& root) {
  return file.lexically_relative(root).generic_string();
}

// Every include that breaks the list, and every file the list does not place, one line each.
std::vector<std::string> LayerProblems(const fs::path& root, const std::string& listText) {
  const LayerList list(root, listText);
  std::vector<std::string> problems = list.problems();
  std::vector<fs::path> files;
  std::map<std::string, std::vector<std::string>> outsideSrcByName;  // a header's name -> files
  for (const char* folder : kScannedFolders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      files.push_back(entry.path());
      if (std::string(folder) != "src")
        outsideSrcByName[entry.path().filename().string()].push_back(Relative(entry.path(), root));
    }
  }
  std::sort(files.begin(), files.end());
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const fs::path& file : files) {
    const std::string user = Relative(file, root), userName = list.Owner(user);
    if (userName.empty()) {
      problems.push_back(user + ": under no line of the layer list");
      continue;
    }
    std::ifstream in(file);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNumber;
      std::smatch match;
      if (!std::regex_search(line, match, include)) continue;
      const std::string spelled = match[1];
      // As the compiler looks: beside the file, then under src/, then a tool's or bench's own
      // header by its name; a header from anywhere else (the tests', a library's) is no layer's.
      std::string header;
      if (fs::is_regular_file(file.parent_path() / spelled)) {
        header = Relative(file.parent_path() / spelled, root);
      } else if (fs::is_regular_file(root / "src" / spelled)) {
        header = "src/" + spelled;
      } else if (const auto named = outsideSrcByName.find(spelled); named != outsideSrcByName.end()) {
        if (named->second.size() > 1) {
          problems.push_back(user + ":" + std::to_string(lineNumber) + ": " + spelled +
                             " names more than one header");
          continue;
        }
        header = named->second.front();
      } else {
        continue;
      }
      const std::string owner = list.Owner(header);
      if (!list.MayInclude(userName, owner, header))
        problems.push_back(user + ":" + std::to_string(lineNumber) + ": includes " + spelled + ", of " +
                           (owner.empty() ? "no line" : owner) + ", which " + userName + " may not use");
    }
  }
  return problems;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(LayerOrder, EveryIncludeOfTheGameAndItsToolsKeepsTheList) {
  const fs::path root = LUMAROC_SOURCE_DIR;
  const std::string list = ReadText(root / "src" / "layers.txt");
  ASSERT_NE(list, "");
  EXPECT_EQ(Joined(LayerProblems(root, list)), "");
}

// A small tree with a layer added by one line between core and the scenes: each kind of fault
// is found, and only the faults.
TEST(LayerOrder, UpwardAndSidewaysIncludesAndUnplacedFilesAreFound) {
  TempDir dir;
  const fs::path root = dir.path();
  const auto write = [&](const std::string& path, const std::string& text) { WriteBytes(root / path, text); };
  write("src/os/clock.h", "#pragma once\n");
  write("src/os/clock.cpp", "#include \"os/clock.h\"\n#include \"core/state.h\"\n");
  write("src/core/state.h", "#include <cstdint>\n#include \"os/clock.h\"\n");
  write("src/library/songs.h", "#include \"core/state.h\"\n");
  write("src/library/songs.cpp", "#include \"library/songs.h\"\n#include \"scenes/title.h\"\n");
  write("src/play/chart.h", "#include \"library/songs.h\"\n");
  write("src/scenes/title.h", "#include \"library/songs.h\"\n  #  include \"play/chart.h\"\n");
  write("src/shell/game.cpp", "#include \"scenes/title.h\"\n#include \"play/chart.h\"\n");
  write("tools/support/text.h", "#include \"os/clock.h\"\n");
  write("tools/pack/main.cpp", "#include \"text.h\"\n#include \"core/state.h\"\n#include \"os/clock.h\"\n");
  write("tools/pack/local.h", "#include \"gtest/gtest.h\"\n");
  write("bench/odd/odd_bench.cpp", "#include \"os/clock.h\"\n");
  const std::string list =
      "os\ncore  # a comment\nlibrary\nplay scenes\nshell\n\n"
      "tools/support: os\ntools/pack: tools/support nowhere\nfuzz/x.cpp: core\ntools/support: os\n";
  EXPECT_EQ(Joined(LayerProblems(root, list)),
            "the layer list names tools/support twice\n"
            "the layer list names fuzz/x.cpp, which is not there\n"
            "the layer list lets tools/pack use nowhere, which it does not name\n"
            "bench/odd/odd_bench.cpp: under no line of the layer list\n"
            "src/library/songs.cpp:2: includes scenes/title.h, of scenes, which library may not use\n"
            "src/os/clock.cpp:2: includes core/state.h, of core, which os may not use\n"
            "src/scenes/title.h:2: includes play/chart.h, of play, which scenes may not use\n"
            "tools/pack/main.cpp:2: includes core/state.h, of core, which tools/pack may not use\n");
}

}  // namespace
