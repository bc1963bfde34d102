/*
 * Turns scores into finished Ogg files and text charts, text charts into the game's binary ones,
 * and a span of a song into a preview clip. Sound takes one path: it is rendered or cut as a
 * Stereo, then Encode writes it, decodes it to check the peak, and adds a line to the report.
 * Charts go from score to digest-stamped text in WriteCharts and from text to records in
 * CompileCharts, so hand edits can be made between the two. The public functions share no state
 * beyond the files on disk, and each stops at its first failure with the error set.
 */
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "chart_file.h"
#include "chart_gen.h"
#include "input_file.h"
#include "made_files.h"
#include "ogg_file.h"
#include "render.h"
#include "score.h"

namespace music {
namespace {

// Songs are numbered from 0 to kSongCount - 1 in the names of scores, music, charts and compiled
// charts alike.
constexpr int kSongCount = 5;

// The parser is given only the text, so the path is put in front of its message here.
bool LoadScore(const std::string& path, Song* song, std::string* error) {
  std::string text;
  if (!ReadInputFile(path, &text, error)) return false;
  if (!ParseScore(text, song, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

std::string SongScorePath(const std::string& dir, int n) {
  return dir + "/song_" + std::to_string(n) + ".score";
}

std::string ChartPath(const std::string& dir, int n) {
  return dir + "/chart_" + std::to_string(n) + ".chart";
}

// The first line of a chart made from a score: the digest (64-bit FNV-1a) of the text below it,
// by which --charts tells a chart it made from one edited since.
std::string DigestLine(const std::string& body) {
  // The starting value and the multiplier are FNV-1a's standard 64-bit constants, so an empty body
  // gives cbf29ce484222325. Bytes are taken as unsigned so that those above 127 hash alike on
  // every platform, and the product wraps modulo 2^64 by design.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : body) hash = (hash ^ c) * 1099511628211ull;
  char line[120];
  // HasMatchingDigest compares this whole line, not just the number. Any change to the wording
  // makes every chart written before it count as edited.
  std::snprintf(line, sizeof line,
                "# digest %016llx of the lines below, made by lumaroc-content --charts from the score\n",
                static_cast<unsigned long long>(hash));
  return line;
}

// Peak of both channels as a linear level.
float Peak(const Stereo& sound) {
  // Both channels must have the same length, as the left one's size drives the loop; an empty
  // sound gives 0.
  float peak = 0;
  for (size_t i = 0; i < sound.left.size(); ++i)
    peak = std::max(peak, std::max(std::fabs(sound.left[i]), std::fabs(sound.right[i])));
  return peak;
}

// Writes the file, then decodes it: lossy coding can push a peak past the ceiling, and then the
// sound is turned down by the overshoot and written again.
bool Encode(const std::string& path, Stereo sound, std::string* report, std::string* error) {
  // The sound comes in by value, so turning it down below leaves the caller's copy alone.
  const float kFileCeiling = 0.89f;  // -1 dBFS
  if (!WriteOgg(path, sound, error)) return false;
  Stereo decoded;
  if (!ReadOgg(path, &decoded)) {
    *error = path + ": the file just written does not decode";
    return false;
  }
  const float peak = Peak(decoded);
  if (peak > kFileCeiling) {
    // The extra 3% is headroom, because the second file is not decoded again. A decoded peak of
    // 0.95 gives 0.89 * 0.97 / 0.95, about 0.909. The peak is above the ceiling here, so the
    // division cannot be by zero.
    const float scale = kFileCeiling * 0.97f / peak;
    for (size_t i = 0; i < sound.left.size(); ++i) {
      sound.left[i] *= scale;
      sound.right[i] *= scale;
    }
    if (!WriteOgg(path, sound, error)) return false;
  }
  char line[160];
  // Length and RMS describe the samples given to the encoder, after any turning down, not the
  // decoded ones.
  std::snprintf(line, sizeof line, "%s: %.2f s, RMS %.2f dBFS\n", path.c_str(),
                static_cast<double>(sound.left.size()) / kSampleRate, RmsDb(sound));
  *report += line;
  return true;
}

// The calibration's click: a short 1.5 kHz tick that dies away in 30 ms, then a little silence.
Stereo Click() {
  constexpr int kRate = 44100;
  constexpr double kPi = 3.14159265358979323846;
  Stereo click;
  // 4410 samples, a tenth of a second, of which the tick fills the first 1323. By then the decay
  // is down to about 1% and the sine has made 45 whole cycles, so the cut to silence falls at a
  // zero crossing.
  click.left.assign(kRate / 10, 0.0f);
  for (int i = 0; i < kRate * 3 / 100; ++i) {
    const double t = double(i) / kRate;
    click.left[i] = static_cast<float>(0.8 * std::sin(2 * kPi * 1500 * t) * std::exp(-t * 150));
  }
  click.right = click.left;
  return click;
}

}  // namespace

// Files are written one by one, so a failure at a later song leaves the earlier ones in musicDir.
bool RenderMusicContent(const std::string& scoreDir, const std::string& musicDir,
                        std::string* report, std::string* error) {
  if (!Encode(musicDir + "/click.ogg", Click(), report, error)) return false;
  Song title;
  if (!LoadScore(scoreDir + "/title.score", &title, error)) return false;
  if (!Encode(musicDir + "/title.ogg", RenderLoop(title, title.form), report, error)) return false;
  for (int n = 0; n < kSongCount; ++n) {
    Song song;
    const std::string source = SongScorePath(scoreDir, n);
    if (!LoadScore(source, &song, error)) return false;
    // Checked before the song is rendered, since the demo clip is built from these sections.
    if (song.preview.empty()) {
      *error = source + ": the score names no preview sections";
      return false;
    }
    const std::string suffix = std::to_string(n) + ".ogg";
    if (!Encode(musicDir + "/music_" + suffix, RenderSong(song), report, error)) return false;
    if (!Encode(musicDir + "/demomusic_" + suffix, RenderLoop(song, song.preview), report, error)) return false;
  }
  return true;
}

bool CutPreview(const std::string& song, const std::string& out, double from, double length,
                std::string* report, std::string* error) {
  Stereo sound;
  int rate = 0;
  if (!ReadOgg(song, &sound, &rate)) {
    *error = song + ": not an Ogg Vorbis file of one or two channels";
    return false;
  }
  if (rate != kSampleRate) {
    *error = song + ": is at " + std::to_string(rate) + " Hz; the previews are at " +
             std::to_string(kSampleRate) + " Hz (oggenc --resample " + std::to_string(kSampleRate) +
             " makes such a file)";
    return false;
  }
  const double seconds = static_cast<double>(sound.left.size()) / kSampleRate;
  // Written as negated comparisons so that NaN is refused too. The 1e-9 allows for rounding in the
  // sum when a span ends exactly at the song's end.
  if (!(from >= 0) || !(length >= 0.1) || from + length > seconds + 1e-9) {
    char what[160];
    std::snprintf(what, sizeof what,
                  ": %.3f s long; --from %.3f --length %.3f is not a span of 0.1 s or more inside it",
                  seconds, from, length);
    *error = song + what;
    return false;
  }
  const size_t first = static_cast<size_t>(std::llround(from * kSampleRate));
  // Start and length are rounded separately and can together overshoot by a sample. In a song of
  // 44100 samples, a start at 10.5 and a length of 44089.5 round to 11 and 44090, one too many, so
  // the count is cut to 44089.
  const size_t count = std::min(sound.left.size() - first,
                                static_cast<size_t>(std::llround(length * kSampleRate)));
  Stereo clip;
  clip.left.assign(sound.left.begin() + first, sound.left.begin() + first + count);
  clip.right.assign(sound.right.begin() + first, sound.right.begin() + first + count);
  // The clip loops in the song select: a fade at each end keeps the join from clicking.
  const size_t fadeIn = std::min(count / 4, static_cast<size_t>(kSampleRate / 50));   // 20 ms
  // The cap of a quarter each keeps the two fades from overlapping. The shortest clip, 4410
  // samples, gets 882 in and 1102 out.
  const size_t fadeOut = std::min(count / 4, static_cast<size_t>(kSampleRate / 5));  // 200 ms
  for (size_t i = 0; i < fadeIn; ++i) {
    const float g = static_cast<float>(i) / fadeIn;
    clip.left[i] *= g;
    clip.right[i] *= g;
  }
  // Counts back from the end, so the last sample gets a gain of 0, like the first one above, and
  // the loop joins silence to silence.
  for (size_t i = 0; i < fadeOut; ++i) {
    const float g = static_cast<float>(i) / fadeOut;
    clip.left[count - 1 - i] *= g;
    clip.right[count - 1 - i] *= g;
  }
  // Runs over the whole clip with the fades already in it, and before Encode, which may still turn
  // the result down.
  Master(&clip, 0, count);
  return Encode(out, clip, report, error);
}

bool HasMatchingDigest(const std::string& text) {
  // The digest covers everything after the first newline. Text without a newline has no match, and
  // neither has a chart whose line ends were changed to CR LF.
  const size_t end = text.find('\n');
  if (end == std::string::npos) return false;
  return text.compare(0, end + 1, DigestLine(text.substr(end + 1))) == 0;
}

bool WriteCharts(const std::string& scoreDir, const std::string& chartDir, std::string* error,
                 bool overwriteEdited) {
  // Every score and every chart in the way is read before the first chart is written, so a
  // faulty score or an edited chart changes no chart.
  std::string texts[kSongCount];
  for (int n = 0; n < kSongCount; ++n) {
    Song song;
    const std::string source = SongScorePath(scoreDir, n);
    if (!LoadScore(source, &song, error)) return false;
    // The header always names content/music/, whatever scoreDir is, so the same score gives the
    // same bytes and digest from any folder.
    std::string name = source.substr(source.find_last_of('/') + 1);
    const std::string body = MakeChartText(song, "content/music/" + name);
    texts[n] = DigestLine(body) + body;
  }
  for (int n = 0; n < kSongCount && !overwriteEdited; ++n) {
    const std::string path = ChartPath(chartDir, n);
    if (!InputFileProblem(path).empty()) continue;  // nothing there yet, or a folder: the write says so
    std::string old;
    if (!ReadInputFile(path, &old, error)) return false;
    // A chart with a matching digest is replaced without a word even when its score has changed;
    // only one that differs and fails its digest stops the run.
    if (old != texts[n] && !HasMatchingDigest(old)) {
      *error = path + ": edited by hand since it was made from its score (its first line's digest "
               "does not match); --force overwrites it";
      return false;
    }
  }
  // A failed write here ends the loop with the charts before it already replaced.
  for (int n = 0; n < kSongCount; ++n)
    if (!WriteWholeFile(ChartPath(chartDir, n), texts[n], error)) return false;
  return true;
}

bool CompileCharts(const std::string& chartDir, const std::string& outDir, std::string* error) {
  for (int n = 0; n < kSongCount; ++n) {
    const std::string path = ChartPath(chartDir, n);
    std::string text;
    if (!ReadInputFile(path, &text, error)) return false;
    chartfile::Chart chart;
    // Lint runs only on a chart that parsed, but the findings are read either way. Those not
    // marked as errors are passed over, and the first error ends the run.
    if (chartfile::ParseChartText(text, &chart)) chartfile::LintChart(&chart);
    for (const chartfile::Finding& f : chart.findings) {
      if (!f.error) continue;
      *error = path + ":" + std::to_string(f.line) + ": " + f.what;
      return false;
    }
    std::vector<uint8_t> bytes = chartfile::ChartRecords(chart);
    const std::string out = outDir + "/score_" + std::to_string(n) + ".sco";
    // The string is built from the byte range, not from a C string, so zero bytes in the records
    // are kept.
    if (!WriteWholeFile(out, std::string(bytes.begin(), bytes.end()), error)) return false;
  }
  return true;
}

}  // namespace music
