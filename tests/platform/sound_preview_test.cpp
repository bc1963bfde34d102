// The previews of files of the player's (LoadPreviewFromPath): the span of the music from its
// start for its length, faded as the built-in previews are, looped; the default span where none
// is given; cut off the game's thread, and the same samples with the background work inline.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/background_work.h"
#include "platform/preview_cutter.h"
#include "platform/sound_source.h"
#include "sound_fixture.h"

namespace {

std::filesystem::path Music(const std::string& name) { return std::filesystem::path(LUMAROC_MUSIC_DIR) / name; }

// Every frame of the file as the kit decodes it.
std::vector<int16_t> Reference(const std::filesystem::path& path) {
  const char* failure = nullptr;
  std::unique_ptr<SoundSource> source = OpenSoundSource(path, failure);
  std::vector<int16_t> frames;
  EXPECT_TRUE(source && DecodeWhole(*source, int64_t{kMaxSoundSeconds} * kMixRate, frames)) << path;
  return frames;
}

class SoundPreviewTest : public SoundTest {
 protected:
  // The cut replaces the preview's silence at a frame the game presents.
  static bool WaitForCut(int preview) {
    return WaitUntil([preview] {
      PresentFrame();
      return SoundDecoded(preview);
    });
  }
  // What the mixer plays of the preview alone, looped at full volume, from its start.
  std::vector<int16_t> Played(int preview, int64_t frames) {
    SetSoundVolume(255, preview);
    StartSound(preview, kSoundLoop, 1);
    std::vector<int16_t> out = Mix(static_cast<int>(frames));
    StopSound(preview);
    return out;
  }
};

// Each span checked against the music decoded whole: the frames between the fades are the
// music's from the span's start on, sample for sample (a sweep, so a span a frame off fails);
// the fades are the built-in previews' ramps; a second pass repeats the first.
void ExpectSpanOf(const std::vector<int16_t>& music, int64_t start, int64_t length, const std::vector<int16_t>& played,
                  const std::string& what) {
  ASSERT_GE(static_cast<int64_t>(played.size() / 2), length) << what;
  const int64_t in = std::min(length / 4, kPreviewFadeIn), out = std::min(length / 4, kPreviewFadeOut);
  int64_t wrong = 0;
  for (int64_t i = 0; i < length; ++i) {
    const double gain = i < in ? static_cast<double>(i) / in : i >= length - out ? static_cast<double>(length - 1 - i) / out : 1;
    for (int64_t c = 0; c < 2; ++c) {
      const double want = music[static_cast<size_t>((start + i) * 2 + c)] * gain;
      const double got = played[static_cast<size_t>(i * 2 + c)];
      if (gain == 1 ? got != want : std::abs(got - want) > 1) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << what;
  EXPECT_EQ(played[0], 0) << what;
  EXPECT_EQ(played[static_cast<size_t>(length - 1) * 2], 0) << what;
  for (size_t i = static_cast<size_t>(length) * 2; i < played.size(); ++i)
    if (played[i] != played[i - static_cast<size_t>(length) * 2]) {
      ADD_FAILURE() << what << ": the second pass differs at sample " << i;
      break;
    }
}

TEST_F(SoundPreviewTest, APreviewIsItsSpanOfTheMusicFadedAndLooped) {
  for (const char* file : {"sweep.ogg", "sweep.mp3"}) {
    const std::vector<int16_t> music = Reference(Music(file));
    ASSERT_EQ(music.size() / 2, 30u * 44100) << file;
    const int preview = LoadPreviewFromPath(Music(file), 10000, 3000);
    ASSERT_GE(preview, 0) << file;
    ASSERT_TRUE(WaitForCut(preview)) << file;
    ExpectSpanOf(music, 10 * 44100, 3 * 44100, Played(preview, 3 * 44100 * 2 + 5000), file);
    ReleaseSound(preview);
  }
}

// The spans asked for and the spans cut: no length (the file gives none) and a start at or past
// the end take the default span, from 40% of the music for 12 s; a span past the end stops there;
// a short one's fades are a quarter of it each.
TEST_F(SoundPreviewTest, SpansAreCutAsAskedOrByDefault) {
  const struct {
    int startMs, lengthMs;
    int64_t start, length;
  } cases[] = {
      {10000, 3000, 441000, 132300},  {0, 0, 529200, 529200},       {20000, 0, 529200, 529200},
      {25000, 12000, 1102500, 220500}, {30000, 5000, 529200, 529200}, {900000, 5000, 529200, 529200},
      {1000, 100, 44100, 4410},
  };
  for (const char* file : {"sweep.ogg", "sweep.mp3"}) {
    const std::vector<int16_t> music = Reference(Music(file));
    for (const auto& c : cases) {
      const std::string what = std::string(file) + " " + std::to_string(c.startMs) + " " + std::to_string(c.lengthMs);
      const char* failure = nullptr;
      std::unique_ptr<SoundSource> source = OpenSoundSource(Music(file), failure);
      ASSERT_TRUE(source) << what;
      const std::atomic<bool> cancel{false};
      std::vector<int16_t> frames;
      ASSERT_TRUE(CutPreviewSpan(*source, c.startMs, c.lengthMs, cancel, frames, failure)) << what << ": " << failure;
      EXPECT_EQ(static_cast<int64_t>(frames.size() / 2), c.length) << what;
      ExpectSpanOf(music, c.start, c.length, frames, what);
    }
  }
}

// Music that cannot be decoded, or is not there, gives a preview that loops silence; the kit
// goes on, and a good preview asked after them (the cutter takes them in turn) plays.
TEST_F(SoundPreviewTest, MusicThatCannotBeCutStaysSilent) {
  WriteBytes(dir / "noise.mp3", std::string(50000, '\x5A'));
  WriteBytes(dir / "noise.ogg", std::string("OggS") + std::string(3000, '\x01'));
  WriteBytes(dir / "empty.ogg", std::string());
  std::vector<int> silent;
  for (const char* name : {"noise.mp3", "noise.ogg", "empty.ogg", "missing.mp3"}) {
    silent.push_back(LoadPreviewFromPath(dir / name, 0, 0));
    ASSERT_GE(silent.back(), 0) << name;
  }
  const int good = LoadPreviewFromPath(Music("sweep.ogg"), 1000, 1000);
  ASSERT_TRUE(WaitForCut(good));
  for (const int preview : silent) {
    EXPECT_FALSE(SoundDecoded(preview));
    const std::vector<int16_t> played = Played(preview, 44100);
    EXPECT_EQ(std::count(played.begin(), played.end(), int16_t{0}), static_cast<long>(played.size()));
    StartSound(preview, kSoundLoop, 1);
    EXPECT_EQ(IsSoundPlaying(preview), 1);
    EXPECT_EQ(ReleaseSound(preview), 0);
  }
  EXPECT_GT(Amplitude(Played(good, 22050)), 0.3 * 32768);
}

// A span far into fifteen minutes of MP3 is decoded for some time: the load answers before any
// of it is there, and the game's frames go on while it is cut. Released while it is being cut,
// its cut is dropped and the next preview is cut.
TEST_F(SoundPreviewTest, TheLoadAnswersBeforeTheSpanIsCut) {
  ASSERT_FALSE(BackgroundWorkInline());
  const int far = LoadPreviewFromPath(Music("long.mp3"), 600000, 2000);
  ASSERT_GE(far, 0);
  EXPECT_FALSE(SoundDecoded(far));
  PresentFrame();
  EXPECT_FALSE(SoundDecoded(far));
  ASSERT_TRUE(WaitForCut(far));
  EXPECT_NEAR(Amplitude(Played(far, 44100)), 0.5 * 32768, 0.05 * 32768);

  const int dropped = LoadPreviewFromPath(Music("long.mp3"), 800000, 2000);
  EXPECT_EQ(ReleaseSound(dropped), 0);
  const int next = LoadPreviewFromPath(Music("sweep.mp3"), 0, 1000);
  ASSERT_TRUE(WaitForCut(next));
  EXPECT_EQ(SoundDecoded(dropped), false);
}

class InlinePreviewTest : public SoundPreviewTest {
 protected:
  void SetUp() override {
    SetBackgroundWorkInline(true);
    SoundPreviewTest::SetUp();
  }
  void TearDown() override {
    SoundPreviewTest::TearDown();
    SetBackgroundWorkInline(false);
  }
};

// With the background work inline the span is cut at the load, on the game's thread: the same
// samples as cut on the cutter's thread.
TEST_F(InlinePreviewTest, ThePreviewIsCutAtItsLoadAlike) {
  const int preview = LoadPreviewFromPath(Music("sweep.mp3"), 5000, 2000);
  ASSERT_GE(preview, 0);
  EXPECT_TRUE(SoundDecoded(preview));
  ExpectSpanOf(Reference(Music("sweep.mp3")), 5 * 44100, 2 * 44100, Played(preview, 3 * 44100), "inline");
}

}  // namespace
