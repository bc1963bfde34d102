/*
 * Draws the timing of a finished play over a blended black band, with a histogram on the left and
 * text lines on the right. DrawTimingPanel works the summary out again on each call, hands it to
 * DrawHistogram, then writes the lines from the top down, with WriteTiming wording the signed
 * values. Nothing is kept between calls. Blend mode and text size are drawing state of the kit, so
 * the panel leaves blending off and the text at its default size.
 */
#include "results/timing_panel.h"

#include <cmath>
#include <cstdio>

#include "core/game_state.h"
#include "platform/kit.h"
#include "results/timing_summary.h"

namespace {

constexpr int kLeft = 10, kTop = 104, kRight = 630, kBottom = 208;
constexpr int kBinWidth = 8;
constexpr int kBarsLeft = 24;      // the bin of 15 frames early starts here
constexpr int kBaseline = 186;     // the bars stand on it
constexpr int kTallestBar = 64;
// The bars end at 24 + 31 * 8 = 272, which leaves 24 pixels before the text.
constexpr int kTextLeft = 296;
constexpr int kTextSize = 14;
constexpr int kDefaultTextSize = 16;

// "4.2 ms late", "3.0 ms early", "on time" for what rounds to 0.0.
void WriteTiming(char* out, size_t size, const char* what, double ms) {
  // Tested before the sign is looked at, so -0.03 reads "on time" and not "0.0 ms early".
  if (std::fabs(ms) < 0.05)
    std::snprintf(out, size, "%s on time", what);
  else
    std::snprintf(out, size, "%s %.1f ms %s", what, std::fabs(ms), ms < 0 ? "early" : "late");
}

void DrawHistogram(const TimingSummary& s, int greatColor, int goodColor, int white) {
  // Starting at 1 keeps the divisions below valid when no bin has a hit.
  int tallest = 1;
  for (int bin = 0; bin < kHistogramBins; ++bin)
    if (s.great[bin] + s.good[bin] > tallest) tallest = s.great[bin] + s.good[bin];
  for (int bin = 0; bin < kHistogramBins; ++bin) {
    const int x = kBarsLeft + bin * kBinWidth;
    // Good is stacked on Great, and both scale to the fullest bin. Multiplying first keeps the
    // integer division from dropping to 0 too soon: with tallest 10, 5 Great and 3 Good, greatTop
    // is 186 - 32 = 154 and goodTop 154 - 19 = 135. A part that still rounds to no height is not
    // drawn.
    const int greatTop = kBaseline - s.great[bin] * kTallestBar / tallest;
    const int goodTop = greatTop - s.good[bin] * kTallestBar / tallest;
    if (greatTop < kBaseline) DrawRect(x, greatTop, x + kBinWidth - 1, kBaseline, greatColor, 1);
    if (goodTop < greatTop) DrawRect(x, goodTop, x + kBinWidth - 1, greatTop, goodColor, 1);
  }
  // Left edge of the bin for 0 frames, 24 + 15 * 8 = 144; the marker line runs through that bin's
  // middle, from 147 to 148.
  const int zero = kBarsLeft + kHistogramReach * kBinWidth;
  DrawRect(kBarsLeft, kBaseline, kBarsLeft + kHistogramBins * kBinWidth, kBaseline + 1, white, 1);
  DrawRect(zero + kBinWidth / 2 - 1, kBaseline - kTallestBar - 4, zero + kBinWidth / 2, kBaseline, white, 1);
  DrawTextFormatted(kBarsLeft - 8, kBaseline + 4, white, "-15");
  DrawTextFormatted(zero, kBaseline + 4, white, "0");
  DrawTextFormatted(kBarsLeft + kHistogramBins * kBinWidth - 20, kBaseline + 4, white, "+15");
  DrawTextFormatted(kBarsLeft + 36, kBaseline + 4, white, "early");
  DrawTextFormatted(zero + 40, kBaseline + 4, white, "late");
}

}  // namespace

void DrawTimingPanel() {
  const PlayTiming& timing = gameState.play.timing;
  const TimingSummary s = SummarizeTiming(timing);
  const int white = gameState.colorWhite;
  const int greatColor = ColorFromRgb(255, 200, 40);
  const int goodColor = ColorFromRgb(80, 170, 255);
  SetBlend(1, 176);
  DrawRect(kLeft, kTop, kRight, kBottom, gameState.colorBlack, 1);
  SetBlend(0, 0);
  SetTextSize(kTextSize);
  DrawHistogram(s, greatColor, goodColor, white);

  char line[96];
  int y = kTop + 6;
  const int lineStep = 19;
  int greats = 0;
  for (const int count : s.great) greats += count;
  DrawTextFormatted(kTextLeft, y, greatColor, "Great %d", greats);
  DrawTextFormatted(kTextLeft + 90, y, goodColor, "Good %d", s.hits - greats);
  DrawTextFormatted(kTextLeft + 180, y, white, "Miss %d", s.misses);
  y += lineStep;
  // Without hits the mean and median stay 0 and would read as "on time".
  if (s.hits == 0) {
    DrawTextFormatted(kTextLeft, y, white, "No note was hit.");
  } else {
    WriteTiming(line, sizeof line, "mean", s.meanMs);
    DrawTextFormatted(kTextLeft, y, white, "%s", line);
    y += lineStep;
    WriteTiming(line, sizeof line, "median", s.medianMs);
    DrawTextFormatted(kTextLeft, y, white, "%s", line);
    y += lineStep;
    DrawTextFormatted(kTextLeft, y, white, "spread %.1f ms%s", s.spreadMs,
                      timing.wholeFrames ? " (whole frames)" : "");
    y += lineStep;
    if (s.suggestsOffset)
      DrawTextFormatted(kTextLeft, y, white, "lumaroc.ini: offset = %d", s.suggestedOffsetMs);
  }
  SetTextSize(kDefaultTextSize);
}
