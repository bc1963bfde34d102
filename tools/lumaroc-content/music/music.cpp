/*
 * Renders the click, the title loop and the songs to Ogg files, and writes or compiles the songs'
 * charts. A score goes from LoadScore into a Song, through RenderSong or RenderLoop into a Stereo,
 * and through Encode onto the disk. WriteCharts reads the scores again by itself and needs no
 * sound, while CompileCharts starts from the chart text, so the charts must exist before it runs.
 * Work stops at the first failure with *error set, and files already written stay.
 */
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "chart_file.h"
#include "chart_gen.h"
#include "input_file.h"
#include "ogg_file.h"
#include "render.h"
#include "score.h"

namespace music {
namespace {

constexpr int kSongCount = 5;

// The stream is closed before the test because buffered text may fail only when it is flushed. A
// failed open is caught here too, since the stream keeps its failed state. Binary mode leaves the
// bytes alone, so CompileCharts can send its records through here as well.
bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    *error = path + ": cannot write the file";
    return false;
  }
  return true;
}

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

// Peak of both channels as a linear level.
float Peak(const Stereo& sound) {
  float peak = 0;
  for (size_t i = 0; i < sound.left.size(); ++i)
    peak = std::max(peak, std::max(std::fabs(sound.left[i]), std::fabs(sound.right[i])));
  return peak;
}

// Writes the file, then decodes it: lossy coding can push a peak past the ceiling, and then the
// sound is turned down by the overshoot and written again.
bool Encode(const std::string& path, Stereo sound, std::string* report, std::string* error) {
  const float kFileCeiling = 0.89f;  // -1 dBFS
  if (!WriteOgg(path, sound, error)) return false;
  Stereo decoded;
  if (!ReadOgg(path, &decoded)) {
    *error = path + ": the file just written does not decode";
    return false;
  }
  const float peak = Peak(decoded);
  if (peak > kFileCeiling) {
    // The sound in memory is scaled, not the decoded copy, so the coding loss is not taken twice.
    // The extra 3 percent is a margin, as the second file is not decoded again: a decoded peak of
    // 0.95 gives 0.8633 / 0.95, about 0.909.
    const float scale = kFileCeiling * 0.97f / peak;
    for (size_t i = 0; i < sound.left.size(); ++i) {
      sound.left[i] *= scale;
      sound.right[i] *= scale;
    }
    if (!WriteOgg(path, sound, error)) return false;
  }
  char line[160];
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
  click.left.assign(kRate / 10, 0.0f);
  // The tick fills 1323 of the 4410 samples. By then the envelope is down to exp(-4.5), about 1
  // percent, so the cut to silence is a tiny step.
  for (int i = 0; i < kRate * 3 / 100; ++i) {
    const double t = double(i) / kRate;
    click.left[i] = static_cast<float>(0.8 * std::sin(2 * kPi * 1500 * t) * std::exp(-t * 150));
  }
  click.right = click.left;
  return click;
}

}  // namespace

bool RenderMusicContent(const std::string& scoreDir, const std::string& musicDir,
                        const std::string& chartDir, std::string* report, std::string* error) {
  if (!Encode(musicDir + "/click.ogg", Click(), report, error)) return false;
  Song title;
  if (!LoadScore(scoreDir + "/title.score", &title, error)) return false;
  if (!Encode(musicDir + "/title.ogg", RenderLoop(title, title.form), report, error)) return false;
  for (int n = 0; n < kSongCount; ++n) {
    Song song;
    const std::string source = SongScorePath(scoreDir, n);
    if (!LoadScore(source, &song, error)) return false;
    // ParseScore insists on a form but not on a preview, and an empty list would give a loop
    // without samples.
    if (song.preview.empty()) {
      *error = source + ": the score names no preview sections";
      return false;
    }
    const std::string suffix = std::to_string(n) + ".ogg";
    if (!Encode(musicDir + "/music_" + suffix, RenderSong(song), report, error)) return false;
    if (!Encode(musicDir + "/demomusic_" + suffix, RenderLoop(song, song.preview), report, error)) return false;
  }
  // Charts come last, so a failed render leaves the old charts in place.
  return WriteCharts(scoreDir, chartDir, error);
}

bool WriteCharts(const std::string& scoreDir, const std::string& chartDir, std::string* error) {
  // Every score is read before the first chart is written, so a faulty score changes no chart.
  std::string texts[kSongCount];
  for (int n = 0; n < kSongCount; ++n) {
    Song song;
    const std::string source = SongScorePath(scoreDir, n);
    if (!LoadScore(source, &song, error)) return false;
    // The chart names its source by a fixed content path, so its text does not depend on the
    // directory the scores were read from.
    std::string name = source.substr(source.find_last_of('/') + 1);
    texts[n] = MakeChartText(song, "content/music/" + name);
  }
  for (int n = 0; n < kSongCount; ++n)
    if (!WriteText(ChartPath(chartDir, n), texts[n], error)) return false;
  return true;
}

bool CompileCharts(const std::string& chartDir, const std::string& outDir, std::string* error) {
  for (int n = 0; n < kSongCount; ++n) {
    const std::string path = ChartPath(chartDir, n);
    std::string text;
    if (!ReadInputFile(path, &text, error)) return false;
    chartfile::Chart chart;
    // Lint runs only on text that parsed. The first finding marked as an error refuses the chart;
    // other findings are passed over.
    if (chartfile::ParseChartText(text, &chart)) chartfile::LintChart(&chart);
    for (const chartfile::Finding& f : chart.findings) {
      if (!f.error) continue;
      *error = path + ":" + std::to_string(f.line) + ": " + f.what;
      return false;
    }
    std::vector<uint8_t> bytes = chartfile::ChartRecords(chart);
    const std::string out = outDir + "/score_" + std::to_string(n) + ".sco";
    if (!WriteText(out, std::string(bytes.begin(), bytes.end()), error)) return false;
  }
  return true;
}

}  // namespace music
