/*
 * Turns the judged rows of plays into a CSV table or a PNG graph, as the file's ending asks. The
 * table is built from the rows alone. For the graph WriteTimingGraph starts the kit, has DrawBand
 * draw one play at a time at the top of the canvas, and copies each band into a taller picture
 * before the next one is drawn. The picture is written after the kit has ended.
 */
#include "timing_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/frame_pacing.h"
#include "platform/canvas.h"
#include "platform/kit.h"
#include "play/judgement.h"
#include "png_file.h"

namespace {

const char* JudgementName(int32_t judgement) {
  return judgement == JudgementGreat ? "Great" : judgement == JudgementGood ? "Good" : "Miss";
}

// The length is compared first: for a text shorter than the ending, size() - n would wrap round.
bool EndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The band's plot: errors from kLowMs (early) to kHighMs (late); Misses above the late edge.
constexpr int kPlotLeft = 56, kPlotRight = 628, kPlotTop = 26, kPlotBottom = 214;
// The Miss level lies inside the range, so YOf places it like any other error, at y 35.
constexpr double kLowMs = -270, kHighMs = 320;
constexpr double kMissMs = 290;

// Screen y grows downwards, so late errors come out higher: 320 ms gives 26, 0 ms gives 127 (320 *
// 188 / 590 is 101.97, cut to 101) and -270 ms gives 214. Values outside the range would leave the
// plot; callers keep them in.
int YOf(double ms) {
  return kPlotTop + static_cast<int>((kHighMs - ms) * (kPlotBottom - kPlotTop) / (kHighMs - kLowMs));
}

void DrawLevelLine(double ms, int color) {
  const int y = YOf(ms);
  for (int x = kPlotLeft; x < kPlotRight; x += 6) DrawRect(x, y, x + 3, y + 1, color, 1);
}

void DrawBand(const TimedPlay& play) {
  const int white = ColorFromRgb(255, 255, 255);
  const int grey = ColorFromRgb(110, 110, 110);
  const int great = ColorFromRgb(255, 200, 40);
  const int good = ColorFromRgb(80, 170, 255);
  const int miss = ColorFromRgb(240, 70, 70);
  DrawRect(0, 0, kTimingGraphWidth, kTimingBandHeight, ColorFromRgb(24, 24, 32), 1);
  int counts[4] = {0, 0, 0, 0};
  int32_t first = 0, last = 1;
  for (size_t i = 0; i < play.rows.size(); ++i) {
    const HitTiming& row = play.rows[i];
    // The mask keeps the index within the four counters whatever the row holds.
    ++counts[row.judgement & 3];
    if (i == 0 || row.rowTime < first) first = row.rowTime;
    if (i == 0 || row.rowTime > last) last = row.rowTime;
  }
  // Keeps the span that xOf divides by above zero: a single row at 600 gives 600 to 601.
  if (last <= first) last = first + 1;
  SetTextSize(14);
  DrawTextFormatted(8, 5, white, "song %d, level %d: %d Great, %d Good, %d Miss (late is up)", play.song,
                    play.level, counts[JudgementGreat], counts[JudgementGood], counts[JudgementMiss]);
  // The windows are looked up by level, so a play with another level is drawn without its lines.
  const bool levelKnown = play.level == 1 || play.level == 2;
  DrawRect(kPlotLeft, YOf(0), kPlotRight, YOf(0) + 1, grey, 1);
  if (levelKnown) {
    for (const int sign : {-1, 1}) {
      DrawLevelLine(sign * kGreatWindow[play.level] * kFrameMs, great);
      DrawLevelLine(sign * kGoodWindow[play.level] * kFrameMs, good);
    }
  }
  DrawTextFormatted(6, YOf(kMissMs) - 7, miss, "Miss");
  DrawTextFormatted(6, YOf(200) - 7, white, "+200");
  DrawTextFormatted(6, YOf(100) - 7, white, "+100");
  DrawTextFormatted(6, YOf(0) - 7, white, "0 ms");
  DrawTextFormatted(6, YOf(-100) - 7, white, "-100");
  DrawTextFormatted(6, YOf(-200) - 7, white, "-200");
  const double span = last - first;
  // The first row lands at x 60 and the last at 624, four pixels inside the plot, which leaves
  // room for the marks drawn around them.
  auto xOf = [&](int32_t rowTime) {
    return kPlotLeft + 4 + static_cast<int>((rowTime - first) * (kPlotRight - kPlotLeft - 8) / span);
  };
  // Seconds of the song under the plot, every ten.
  for (int32_t second = 0; second * 60 <= last; second += 10) {
    if (second * 60 < first) continue;
    const int x = xOf(second * 60);
    DrawRect(x, kPlotBottom, x + 1, kPlotBottom + 4, grey, 1);
    DrawTextFormatted(x - 6, kPlotBottom + 6, grey, "%ds", second);
  }
  for (const HitTiming& row : play.rows) {
    const int x = xOf(row.rowTime);
    // A Miss goes to its own level whatever its milliseconds say; other errors are clamped, so one
    // of 400 ms is drawn at the top edge.
    const double ms = row.judgement == JudgementMiss ? kMissMs : std::clamp(row.milliseconds, kLowMs, kHighMs);
    const int y = YOf(ms);
    const int color = row.judgement == JudgementGreat ? great : row.judgement == JudgementGood ? good : miss;
    DrawRect(x - 2, y - 2, x + 3, y + 3, color, 1);
  }
  SetTextSize(16);
}

}  // namespace

// Only the copy is lowered, so "Run.PNG" counts as a graph while the error still shows the path as
// it was typed.
bool TimingFileIsGraph(const std::string& path, bool& graph, std::string& error) {
  std::string lower = path;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  graph = EndsWith(lower, ".png");
  if (graph || EndsWith(lower, ".csv")) return true;
  error = "--timing takes FILE.png (a graph) or FILE.csv (the rows), not '" + path + "'";
  return false;
}

std::string TimingCsv(const std::vector<TimedPlay>& plays) {
  std::string csv = "song,level,row,row_time,press_frame,error_frames,error_ms,judgement\n";
  char line[160];
  for (const TimedPlay& play : plays) {
    for (const HitTiming& row : play.rows) {
      // A Miss leaves press_frame, error_frames and error_ms empty, with their commas kept so that
      // the row still has eight columns.
      if (row.judgement == JudgementMiss) {
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,,,,Miss\n", play.song, play.level, row.row,
                      row.rowTime);
      } else {
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%.1f,%s\n", play.song, play.level,
                      row.row, row.rowTime, row.pressFrame, row.frames, row.milliseconds,
                      JudgementName(row.judgement));
      }
      csv += line;
    }
  }
  return csv;
}

bool WriteTimingGraph(const std::string& path, const std::vector<TimedPlay>& plays,
                      std::string& error) {
  // Without plays the picture is one empty band, and the kit is not started at all.
  const size_t bands = std::max<size_t>(plays.size(), 1);
  // The fill is the bands' own background, 24, 24, 32, at full alpha.
  std::vector<uint32_t> picture(bands * kTimingBandHeight * kTimingGraphWidth, 0xFF181820u);
  if (!plays.empty()) {
    if (InitPlatform() != 0) {
      error = "the kit could not start to draw the graph";
      return false;
    }
    for (size_t i = 0; i < plays.size(); ++i) {
      ClearScreen();
      DrawBand(plays[i]);
      const uint32_t* canvas = TheCanvas().pixels;
      // Band i starts i * kTimingBandHeight rows down. The copy counts in canvas widths and the
      // picture in graph widths, so the two constants have to be equal.
      std::copy(canvas, canvas + kTimingBandHeight * kCanvasWidth,
                picture.begin() + static_cast<std::ptrdiff_t>(i * kTimingBandHeight * kCanvasWidth));
    }
    EndPlatform();
  }
  return WritePngFile(path, kTimingGraphWidth, static_cast<int>(bands) * kTimingBandHeight,
                      picture.data(), false, error);
}
