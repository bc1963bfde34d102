// Every file the game loads, damaged in turn, in the content folder and inside load.fds: the game
// still goes from the title through a play to its result and back to the song select, and ends
// normally. Built with the sanitizers, the same runs catch any read or write outside a buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "damage_round.h"
#include "game_content.h"
#include "lumaroc-pack/archive_writer.h"
#include "test_support.h"

namespace {

enum class Damage { Missing, Empty, Truncated, RandomBytes };
constexpr Damage kDamages[] = {Damage::Missing, Damage::Empty, Damage::Truncated,
                               Damage::RandomBytes};
const char* const kDamageNames[] = {"missing", "empty", "truncated", "random bytes"};

// Damages the file in place; the cut and the bytes come from a generator seeded by the case.
void DamageFile(const std::string& path, Damage damage, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes = ReadBytes(path);
  switch (damage) {
    case Damage::Missing:
      std::filesystem::remove(path);
      return;
    case Damage::Empty:
      bytes.clear();
      break;
    case Damage::Truncated:
      bytes.resize(std::uniform_int_distribution<size_t>(1, bytes.size() - 1)(random));
      break;
    case Damage::RandomBytes:
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      break;
  }
  WriteBytes(path, bytes);
}

// Moves the folder load/ of dir into dir/load.fds.
void PackLoadFolder(const std::string& dir) {
  std::string error;
  ASSERT_TRUE(PackFolderWithDefaults(dir + "/load", dir + "/load.fds", error)) << error;
  std::filesystem::remove_all(dir + "/load");
}

void ExpectWholeRound(const GameRound& round, int song, int level, const std::string& what) {
  EXPECT_TRUE(round.sim.ok) << what << ": " << round.sim.error;
  EXPECT_EQ(round.sim.exitCode, 0) << what;
  EXPECT_EQ(round.playedSong, song) << what;
  EXPECT_EQ(round.playedLevel, level) << what;
  EXPECT_TRUE(round.reachedResult) << what;
  EXPECT_TRUE(round.backToSelect) << what;
}

class DamagedContent : public ::testing::TestWithParam<ContentFile> {
 protected:
  static void SetUpTestSuite() { WriteContentSet(Pristine()); }
  static const std::string& Pristine() {
    static const TempDir dir;
    static const std::string path = dir.path().string();
    return path;
  }
  // A game folder with the pristine content and an empty data/.
  static void MakeGameFolder(const std::string& dir) {
    std::filesystem::copy(Pristine() + "/load", dir + "/load");
    MakeDirs(dir + "/data");
  }
};

TEST_F(DamagedContent, TheWholeSetPlaysEveryRowGreatFromTheFolderAndTheArchive) {
  for (bool packed : {false, true}) {
    for (const auto& [song, level] : {std::pair{0, 1}, std::pair{4, 2}}) {
      TempDir dir;
      MakeGameFolder(dir.path().string());
      if (packed) PackLoadFolder(dir.path().string());
      const GameRound round = PlayRound(dir.path().string(), song, level);
      ExpectWholeRound(round, song, level, packed ? "archive" : "folder");
      EXPECT_EQ(round.sim.records.bestScore[song][level], 6 * 500) << "every row Great";
      EXPECT_EQ(round.sim.records.bestGrade[song][level], 9);
    }
  }
}

TEST_P(DamagedContent, TheGamePlaysThroughEachDamage) {
  const ContentFile& file = GetParam();
  for (bool packed : {false, true}) {
    for (size_t d = 0; d < std::size(kDamages); ++d) {
      TempDir dir;
      MakeGameFolder(dir.path().string());
      const uint32_t seed = static_cast<uint32_t>(std::hash<std::string>()(file.name) + d);
      DamageFile(dir / ("load/" + file.name), kDamages[d], seed);
      if (packed) PackLoadFolder(dir.path().string());
      const int song = file.song >= 0 ? file.song : static_cast<int>(d) % kSongCount;
      const int level = 1 + static_cast<int>(d) % 2;
      ExpectWholeRound(PlayRound(dir.path().string(), song, level), song, level,
                       file.name + " " + kDamageNames[d] + (packed ? " in load.fds" : " in load/"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedContent, ::testing::ValuesIn(ContentFiles()),
                         [](const ::testing::TestParamInfo<ContentFile>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The archive itself and the record file, damaged the same ways: with no content at all, or with
// any best records, the game still cycles.
TEST_F(DamagedContent, TheArchiveAndTheRecordFileDamagedEachWay) {
  for (const char* target : {"load.fds", "data/record.rec"}) {
    for (size_t d = 0; d < std::size(kDamages); ++d) {
      TempDir dir;
      MakeGameFolder(dir.path().string());
      PackLoadFolder(dir.path().string());
      WriteBytes(dir / "data/record.rec", std::vector<uint8_t>(80, 0x5A));
      DamageFile(dir / target, kDamages[d], static_cast<uint32_t>(d) * 7919u);
      ExpectWholeRound(PlayRound(dir.path().string(), 2, 1), 2, 1,
                       std::string(target) + " " + kDamageNames[d]);
    }
  }
}

// A damaged load.fds is named in the first line the game tells, in lumaroc-pack's words, with
// what the game does instead: read load/ when there is one, else run without the content.
TEST_F(DamagedContent, ADamagedArchiveIsNamedBeforeAnyFile) {
  struct Case {
    Damage damage;
    const char* words;  // what lumaroc-pack says of it, after "load.fds: "
  };
  const Case cases[] = {{Damage::Empty, "is empty, not an archive"},
                        {Damage::Truncated, "cut short at byte "},
                        {Damage::RandomBytes, "not an archive, or one made under another key"}};
  for (const Case& c : cases) {
    for (bool folderToo : {false, true}) {
      TempDir dir;
      MakeGameFolder(dir.path().string());
      PackLoadFolder(dir.path().string());
      if (folderToo) std::filesystem::copy(Pristine() + "/load", dir / "load");
      // Cut within the tables, which sit at the end of the archive.
      DamageFile(dir / "load.fds", c.damage, 11);
      testing::internal::CaptureStderr();
      PlayRound(dir.path().string(), 0, 1);
      const std::string told = testing::internal::GetCapturedStderr();
      const std::string first = told.substr(0, told.find('\n'));
      const std::string what = std::string(c.words) + (folderToo ? " with load/" : " alone");
      EXPECT_EQ(first.rfind(std::string("lumaroc: load.fds: ") + c.words, 0), 0u) << what << told;
      const std::string instead = folderToo
          ? "; it cannot be read, so the game reads the folder load instead"
          : "; it cannot be read, so there being no folder load either, the game runs without "
            "the files it holds";
      EXPECT_EQ(first.substr(first.size() - std::min(first.size(), instead.size())), instead)
          << what << told;
      EXPECT_EQ(told.find("load.fds", first.size()), std::string::npos) << what << ": told once";
      if (folderToo) {
        EXPECT_EQ(told, first + "\n") << what << ": the folder's files all load";
      }
    }
  }
}

// Content that never ends: a chart without an end record. (Files that are devices reading
// forever are POSIX's own: endless_device_test.cpp.)
TEST(ContentThatNeverEnds, StillPlaysThrough) {
  ExpectPlayThroughDamage("a chart of 100000 records without an end", [](const std::string& load) {
    WriteBytes(load + "/score_1.sco", std::vector<uint8_t>(24 * 100000, 1));
  });
}

}  // namespace
