// Music as packs ship it, made by sox and lame (make_music.sh): MP3 decoded to exactly the
// samples encoded, its length from a scan of every frame, music at other rates resampled to the
// mixer's, fifteen minutes held as a window, and damaged files refused with a reason.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lumaroc-pack/archive_writer.h"
#include "platform/content_stream.h"
#include "platform/mp3_decode.h"
#include "platform/ogg_decode.h"
#include "platform/resampler.h"
#include "platform/sound_samples.h"
#include "platform/sound_source.h"
#include "call_log_reader.h"
#include "sound_fixture.h"
#include "test_support.h"

namespace {

std::string Music(const std::string& name) { return std::string(LUMAROC_MUSIC_DIR) + "/" + name; }

// Every frame of the file as the kit decodes it, and the frames it announced at its open.
struct Decoded {
  bool opened = false;
  const char* failure = nullptr;
  int64_t announced = -1;
  std::vector<int16_t> frames;
};
Decoded DecodeFile(const std::string& path) {
  Decoded decoded;
  std::unique_ptr<SoundSource> source = OpenSoundSource(path.c_str(), decoded.failure);
  if (!source) return decoded;
  decoded.opened = source->Rate() == kMixRate;
  decoded.announced = source->Frames();
  EXPECT_TRUE(DecodeWhole(*source, int64_t{kMaxSoundSeconds} * kMixRate, decoded.frames)) << path;
  return decoded;
}

// The sine's frequency from its first and last rising zero crossings (placed between samples by
// interpolation): one channel of interleaved stereo, without its first and last `skip` frames.
double MeasureHz(const std::vector<int16_t>& frames, size_t skip) {
  double first = -1, last = -1;
  int rises = 0;
  for (size_t i = skip * 2 + 2; i + skip * 2 < frames.size(); i += 2) {
    const double a = frames[i - 2], b = frames[i];
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(i / 2 - 1) + -a / (b - a);
      if (first < 0) first = at;
      last = at;
      ++rises;
    }
  }
  return rises < 2 ? 0 : (rises - 1) * kMixRate / (last - first);
}

// The amplitude of a sine of `hz` starting at frame 0, fitted by least squares, and the power of
// what is not that sine relative to the sine's, in dB: the same channel and frames.
struct Fit {
  double amplitude = 0, noiseDb = 0;
};
Fit FitSine(const std::vector<int16_t>& frames, size_t skip, double hz) {
  const double w = 2 * 3.14159265358979323846 * hz / kMixRate;
  const size_t from = skip, to = frames.size() / 2 - skip;
  double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
  for (size_t i = from; i < to; ++i) {
    const double x = frames[i * 2], s = std::sin(w * i), c = std::cos(w * i);
    ss += s * s, sc += s * c, cc += c * c, xs += x * s, xc += x * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
  double signal = 0, noise = 0;
  for (size_t i = from; i < to; ++i) {
    const double fit = a * std::sin(w * i) + b * std::cos(w * i), x = frames[i * 2];
    signal += fit * fit;
    noise += (x - fit) * (x - fit);
  }
  return {std::sqrt(a * a + b * b) / 32768, 10 * std::log10(noise / signal)};
}

// The MPEG-1 layer III frames of a file without tags, counted by their headers.
int64_t CountMp3Frames(const std::vector<uint8_t>& bytes) {
  static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  int64_t frames = 0;
  for (size_t at = 0; at + 4 <= bytes.size(); ++frames) {
    const uint8_t* h = &bytes[at];
    const int kbps = kKbps[h[2] >> 4], rate = kRates[h[2] >> 2 & 3];
    if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA || kbps == 0 || rate == 0) return -1;
    at += static_cast<size_t>(144000 * kbps / rate + (h[2] >> 1 & 1));
  }
  return frames;
}

// Each file decodes to exactly its length, announced at the open: the samples sox made and lame
// encoded, at the mixer's rate. Through LoadSound, the sound plays exactly that many frames.
TEST_F(SoundTest, MusicDecodesToExactlyItsLength) {
  const struct {
    const char* file;
    int64_t frames;
  } cases[] = {
      {"stereo_44100.mp3", 100000},    // decoded a block at a time
      {"mono_44100_vbr.mp3", 77777},  // short: decoded whole at its load
      {"sine_48000.mp3", 132300},
      {"mono_22050.mp3", 66150 * 2},
      {"sine_48000.ogg", 132300},
  };
  DeviceHost device;
  for (const auto& c : cases) {
    const Decoded decoded = DecodeFile(Music(c.file));
    ASSERT_TRUE(decoded.opened) << c.file << ": " << decoded.failure;
    EXPECT_EQ(decoded.announced, c.frames) << c.file;
    EXPECT_EQ(static_cast<int64_t>(decoded.frames.size() / 2), c.frames) << c.file;

    const int sound = LoadSound(Music(c.file).c_str(), 3, -1);
    ASSERT_GE(sound, 0) << c.file;
    ASSERT_TRUE(WaitUntil([&] { return SoundDecoded(sound); })) << c.file;
    SelectHost(&device);
    StartSound(sound, 1, 1);
    Mix(static_cast<int>(c.frames) - 1);
    EXPECT_EQ(IsSoundPlaying(sound), 1) << c.file;
    Mix(1);
    EXPECT_EQ(IsSoundPlaying(sound), 0) << c.file;
    UseHeadlessHost();
    ReleaseSound(sound);
  }
}

// A file at the mixer's rate is taken as its decoder gives it, sample for sample: the game's own
// Ogg music is never resampled.
TEST_F(SoundTest, MusicAt44100IsNeverResampled) {
  const std::string ogg = dir / "sine.ogg";
  WriteSineOgg(ogg, 3 * 44100 + 17, 441.0, 0.5);
  for (const std::string& path : {ogg, Music("stereo_44100.mp3")}) {
    const Decoded decoded = DecodeFile(path);
    ASSERT_TRUE(decoded.opened) << path;
    std::unique_ptr<SoundSource> direct;
    if (path == ogg) {
      auto file = std::make_unique<OggFile>();
      ASSERT_TRUE(file->Open(OpenContentStream(path.c_str())));
      direct = std::move(file);
    } else {
      auto file = std::make_unique<Mp3File>();
      ASSERT_EQ(file->Open(OpenContentStream(path.c_str())), nullptr);
      direct = std::move(file);
    }
    std::vector<int16_t> frames;
    ASSERT_TRUE(DecodeWhole(*direct, int64_t{kMaxSoundSeconds} * kMixRate, frames));
    EXPECT_EQ(decoded.frames, frames) << path;
  }
}

// A 1000 Hz sine at 48000 or 22050 Hz is still 1000 Hz at 44100 Hz (played unconverted it would
// be 919 or 2000 Hz), at the amplitude its file decodes to at its own rate.
TEST_F(SoundTest, MusicAtAnotherRateKeepsItsPitch) {
  const struct {
    const char* file;
    double amplitude;  // as its encoder left it
  } cases[] = {{"sine_48000.mp3", 0.485}, {"sine_48000.ogg", 0.5}, {"mono_22050.mp3", 0.475}};
  for (const auto& c : cases) {
    const Decoded decoded = DecodeFile(Music(c.file));
    ASSERT_TRUE(decoded.opened) << c.file;
    const size_t skip = 4410;  // past the encoders' fade in and out
    EXPECT_NEAR(MeasureHz(decoded.frames, skip), 1000.0, 0.05) << c.file;
    EXPECT_NEAR(FitSine(decoded.frames, skip, 1000.0).amplitude, c.amplitude, 0.005) << c.file;
  }
}

// A source of an exact sine at its rate, as 16-bit samples.
class SineSource final : public SoundSource {
 public:
  SineSource(long rate, double hz, int64_t frames) : rate_(rate), hz_(hz), frames_(frames) {}
  long Rate() const override { return rate_; }
  int64_t Frames() const override { return frames_; }
  int64_t DecodeNext(int16_t* out, int64_t room) override {
    const int64_t count = std::min(room, frames_ - at_);
    for (int64_t i = 0; i < count; ++i, ++at_) {
      const double t = static_cast<double>(at_) / rate_;
      out[i * 2] = out[i * 2 + 1] =
          static_cast<int16_t>(std::lrint(16384 * std::sin(2 * 3.14159265358979323846 * hz_ * t)));
    }
    return count;
  }

 private:
  const long rate_;
  const double hz_;
  const int64_t frames_;
  int64_t at_ = 0;
};

// The resampler on exact sines, from the rates packs ship and beyond: the sine keeps its timing
// and amplitude, and what the conversion adds stays at the floor of 16-bit samples, some 90 dB
// below it (from 48000 Hz a linear interpolation leaves it 56 dB below a 1 kHz sine and 10 dB
// below a 15 kHz one). A tone above the lower rate's Nyquist frequency, which would fold back
// as a false tone, is taken out.
TEST_F(SoundTest, TheResamplerKeepsTheSignalAndRemovesWhatWouldAlias) {
  const struct {
    long rate;
    double hz, amplitude, noiseDb;
  } cases[] = {
      {48000, 1000, 0.5, -85},  {48000, 15000, 0.5, -85}, {32000, 3000, 0.5, -85},
      {22050, 1000, 0.5, -85},  {8000, 440, 0.5, -85},    {96000, 5000, 0.5, -85},
      {48000, 23000, 0, 0},     {96000, 30000, 0, 0},
  };
  for (const auto& c : cases) {
    const int64_t frames = c.rate * 2;
    Resampler resampler(std::make_unique<SineSource>(c.rate, c.hz, frames));
    EXPECT_EQ(resampler.Frames(), 2 * 44100) << c.rate;
    std::vector<int16_t> out;
    ASSERT_TRUE(DecodeWhole(resampler, 3 * 44100, out));
    EXPECT_EQ(out.size(), size_t{2 * 2 * 44100}) << c.rate;
    if (c.amplitude == 0) {
      // Some 80 dB down: under 2 of 16384.
      EXPECT_LT(Amplitude(std::vector<int16_t>(out.begin() + 4410, out.end() - 4410)), 2.0)
          << c.rate << " " << c.hz;
      continue;
    }
    const Fit fit = FitSine(out, 2205, c.hz);
    EXPECT_NEAR(fit.amplitude, c.amplitude, 0.001) << c.rate << " " << c.hz;
    EXPECT_LT(fit.noiseDb, c.noiseDb) << c.rate << " " << c.hz;
  }
  // A length no sound can have is told as too long, whatever its size.
  const Resampler huge(std::make_unique<SineSource>(8000, 440, INT64_MAX));
  EXPECT_EQ(huge.Frames(), int64_t{kMaxSoundSeconds} * 44100 + 1);
}

// A file whose header is all there is, cut short of the frames its LAME header announces, or
// not MP3 at all is refused at its load, with a reason; a file without a header is as long as
// its frames, however its first frame's bit rate would estimate it.
TEST_F(SoundTest, DamagedMp3IsRefusedWithAReason) {
  const std::vector<uint8_t> tagged = ReadBytes(Music("stereo_44100.mp3"));
  std::mt19937 random(7);
  std::vector<uint8_t> noise(65536);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not MP3 it can decode"},
      {"random bytes", noise, "not MP3 it can decode"},
      {"cut in half", std::vector<uint8_t>(tagged.begin(), tagged.begin() + tagged.size() / 2),
       "cut short of its length"},
      {"cut inside its last frame", std::vector<uint8_t>(tagged.begin(), tagged.end() - 100),
       "cut short of its length"},
      {"an Ogg named .mp3", ReadBytes(Music("sine_48000.ogg")), "not MP3 it can decode"},
  };
  for (const auto& c : cases) {
    const std::string path = dir / "broken.mp3";
    WriteBytes(path, c.bytes);
    const Decoded decoded = DecodeFile(path);
    EXPECT_FALSE(decoded.opened) << c.name;
    EXPECT_STREQ(decoded.failure, c.reason) << c.name;
    EXPECT_EQ(LoadSound(path.c_str(), 3, -1), -1) << c.name;
  }
  EXPECT_EQ(LiveSoundCount(), 0);

  const std::vector<uint8_t> untagged = ReadBytes(Music("untagged.mp3"));
  const int64_t frames = CountMp3Frames(untagged);
  ASSERT_GT(frames, 400);
  const Decoded decoded = DecodeFile(Music("untagged.mp3"));
  ASSERT_TRUE(decoded.opened) << decoded.failure;
  EXPECT_EQ(decoded.announced, frames * 1152);
  EXPECT_EQ(static_cast<int64_t>(decoded.frames.size() / 2), frames * 1152);
}

// Fifteen minutes play, held as a window around where they play as a song's music is; a longer
// file is refused.
TEST_F(SoundTest, FifteenMinutesPlayHeldAsAWindow) {
  constexpr int64_t kFrames = int64_t{15} * 60 * 44100;
  const int sound = LoadSound(Music("long.mp3").c_str(), 3, -1);
  ASSERT_GE(sound, 0);
  DeviceHost device;
  SelectHost(&device);
  StartSound(sound, 1, 1);
  constexpr int kStep = 4 * 44100;  // within the window the decoder keeps ahead
  int64_t mostHeld = 0;
  for (int64_t at = 0; at < kFrames - 1;) {
    const int64_t step = std::min<int64_t>(kStep, kFrames - 1 - at);
    ASSERT_TRUE(WaitUntil([&] { return SoundHoldingOf(sound).decoded >= at + step; })) << at;
    Mix(static_cast<int>(step));
    at += step;
    mostHeld = std::max(mostHeld, SoundHoldingOf(sound).held);
  }
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  Mix(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
  EXPECT_LE(mostHeld, kDecodedAhead + kKeptBehind + 2 * kBlockFrames + kStep);
  UseHeadlessHost();

  const Decoded tooLong = DecodeFile(Music("too_long.mp3"));
  EXPECT_FALSE(tooLong.opened);
  EXPECT_STREQ(tooLong.failure, "longer than 15 minutes");
  EXPECT_EQ(LoadSound(Music("too_long.mp3").c_str(), 3, -1), -1);
}

// An MP3 in an archive (under the default extension) loads through the same file layer as an
// Ogg does.
TEST_F(SoundTest, Mp3LoadsFromAnArchive) {
  std::filesystem::create_directories(dir / "load");
  std::filesystem::copy_file(Music("stereo_44100.mp3"), dir / "load/music.mp3");
  std::string error;
  ASSERT_TRUE(PackFolderWithDefaults(dir / "load", dir / "load.dxa", error)) << error;
  std::filesystem::remove_all(dir / "load");
  const int sound = LoadSound((dir / "load/music.mp3").c_str(), 3, -1);
  ASSERT_GE(sound, 0);
  StartSound(sound, 1, 1);
  AdvanceHeadlessClock(2267);
  EXPECT_EQ(IsSoundPlaying(sound), 1);
  AdvanceHeadlessClock(1);
  EXPECT_EQ(IsSoundPlaying(sound), 0);
}

}  // namespace

namespace {

// A file of the player's is loaded by its path as the system names it, past the archives and
// the kit's Shift-JIS paths: names no code page 932 can spell load too, an MP3 by its extension
// in any case, and the call log names the path in UTF-8.
TEST_F(SoundTest, APlayersFileLoadsByItsSystemPath) {
  struct Case {
    std::string name, music;
    int playingAt, endedAt;  // ms after the start: its length lies between
  } cases[] = {
      {"\xE6\x9B\xB2/\xE9\x9F\xB3\xE6\xA5\xBD.MP3", "stereo_44100.mp3", 2200, 2300},  // 曲/音楽.MP3, 100,000 frames
      {"\xC3\xBC \xE2\x99\xAA/m\xC3\xBAsica.ogg", "sine_48000.ogg", 2950, 3050},      // ü ♪/música.ogg, 3 s
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = Utf8Path(dir / c.name);
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(Utf8Path(Music(c.music)), path);
    CallCapture calls;
    const int sound = LoadSoundFromPath(path, 3);
    ASSERT_GE(sound, 0);
    EXPECT_EQ(calls.Log().LinesNamed("LoadSoundFromPath"),
              std::vector<std::string>{"LoadSoundFromPath \"" + path.u8string() + "\" 3"});
    EXPECT_EQ(SoundLogName(sound), "snd:" + path.u8string());
    ASSERT_EQ(StartSound(sound, kSoundOnce, 1), 0);
    AdvanceHeadlessClock(c.playingAt);
    EXPECT_EQ(IsSoundPlaying(sound), 1);
    AdvanceHeadlessClock(c.endedAt - c.playingAt);
    EXPECT_EQ(IsSoundPlaying(sound), 0);
    EXPECT_EQ(ReleaseSound(sound), 0);
  }
  EXPECT_EQ(LoadSoundFromPath(Utf8Path(dir / "none.ogg"), 3), -1);
  EXPECT_EQ(LoadSoundFromPath(Utf8Path(dir / cases[1].name), 0), -1) << "buffers as LoadSound takes them";
}

}  // namespace
