// Long sounds decode on threads of their own, each reading its file through the file layer, while
// the frame loop's thread opens, reads and closes other files of the same archive, mixes, and
// releases sounds before their decoders are done. test.sh also runs this built with
// ThreadSanitizer, where a race between the decoder threads and the file layer would show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumaroc-pack/archive_writer.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "test_support.h"

namespace {

constexpr int kLongSounds = 4;
constexpr int kSmallFiles = 6;

std::string SmallContents(int n) {
  std::string text;
  while (text.size() < 3000u + 1000u * n)
    text += "file " + std::to_string(n) + " row " + std::to_string(text.size()) + "\n";
  return text;
}

// The whole file read through the game's read operations; "" when it does not open.
std::string ReadThrough(const std::string& path) {
  const int file = OpenReadFile(path.c_str(), 0);
  if (file <= 0) return "";
  std::string contents;
  char buffer[700];
  for (int n; (n = ReadFileBytes(buffer, sizeof buffer, file)) > 0;) contents.append(buffer, n);
  CloseReadFile(file);
  return contents;
}

bool WaitUntilDecoded(int sound) {
  return WaitUntil([&] { return SoundDecoded(sound); });
}

class ThreadedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dir_ / "load");
    for (int i = 0; i < kLongSounds; ++i) {
      WriteSineOgg(dir_ / ("load/long_" + std::to_string(i) + ".ogg"), 44100 * 3 + 4410 * i,
                   330.0 + 110 * i, 0.4);
    }
    for (int i = 0; i < kSmallFiles; ++i)
      WriteBytes(dir_ / ("load/small_" + std::to_string(i) + ".txt"), SmallContents(i));
    // As the game's content is packed: the sounds stored as they are, the rest coded.
    PackOptions options;
    options.storedExtensions = {"ogg"};
    std::string error;
    ASSERT_TRUE(PackFolder(dir_ / "load", dir_ / "load.fds", options, error)) << error;
    std::filesystem::remove_all(dir_ / "load");
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    UseHeadlessHost();
    SetArchiveUse(1);
    SetArchiveExtension("fds");
    ASSERT_EQ(InitPlatform(), 0);
  }
  void TearDown() override {
    EndPlatform();
    std::filesystem::current_path(saved_);
  }

  TempDir dir_;
  std::filesystem::path saved_;
};

TEST_F(ThreadedFiles, DecodersReadWhileTheFrameLoopOpensReadsAndReleases) {
  // The mixer reads on past the frames decoded at load, into those the decoders write.
  constexpr int kMixFrames = 4096;
  std::vector<int16_t> mixed(2 * kMixFrames);
  for (int round = 0; round < 4; ++round) {
    int sounds[kLongSounds];
    for (int i = 0; i < kLongSounds; ++i) {
      sounds[i] = LoadSound(("load/long_" + std::to_string(i) + ".ogg").c_str(), 1, -1);
      ASSERT_GE(sounds[i], 0) << "round " << round << ", sound " << i;
      StartSound(sounds[i], 1, 1);
    }
    // Two sounds go while their decoders are still at work, the other two decode to the end,
    // and between the frame loop reads every small file and mixes.
    ReleaseSound(sounds[round % 2]);
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < kSmallFiles; ++i) {
        ASSERT_EQ(ReadThrough("load/small_" + std::to_string(i) + ".txt"), SmallContents(i))
            << "round " << round << ", file " << i;
      }
      for (int i = 0; i < 8; ++i) MixSound(mixed.data(), kMixFrames);
    }
    ReleaseSound(sounds[2 + round % 2]);
    for (int i : {1 - round % 2, 3 - round % 2}) {
      EXPECT_TRUE(WaitUntilDecoded(sounds[i])) << "round " << round << ", sound " << i;
      ReleaseSound(sounds[i]);
    }
    EXPECT_EQ(LiveSoundCount(), 0);
  }
}

// Sounds opened ahead of their loads by the preparer's thread, while the frame loop reads other
// files of the archive, takes some of them, and drops the rest at the end.
TEST_F(ThreadedFiles, PreparedSoundsOpenWhileTheFrameLoopReads) {
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < kLongSounds; ++i)
      PrepareSound(("load/long_" + std::to_string(i) + ".ogg").c_str());
    for (int i = 0; i < kSmallFiles; ++i) {
      ASSERT_EQ(ReadThrough("load/small_" + std::to_string(i) + ".txt"), SmallContents(i))
          << "round " << round << ", file " << i;
    }
    for (int i = round % 2; i < kLongSounds; i += 2) {
      const int sound = LoadSound(("load/long_" + std::to_string(i) + ".ogg").c_str(), 1, -1);
      ASSERT_GE(sound, 0) << "round " << round << ", sound " << i;
      StartSound(sound, 1, 1);
      ReleaseSound(sound);
    }
    ReleaseAllSounds();
    EXPECT_EQ(LiveSoundCount(), 0);
  }
}

}  // namespace
