/*
 * Reduces a play's recorded judgements to counts, histogram bins and statistics, holding no state
 * between calls. Misses are only counted, while the milliseconds of hits are collected first and
 * sorted last for the median.
 */
#include "results/timing_summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/frame_pacing.h"

TimingSummary SummarizeTiming(const PlayTiming& timing) {
  TimingSummary s{};
  std::vector<double> ms;
  const int count = std::clamp(timing.count, 0, kLibraryChartRows);
  for (int i = 0; i < count; ++i) {
    const HitTiming& hit = timing.hits[i];
    if (hit.judgement == JudgementMiss) {
      ++s.misses;
      continue;
    }
    ms.push_back(hit.milliseconds);
    // A hit beyond the histogram's reach gets no bin, but its milliseconds are already in the
    // statistics.
    if (hit.frames < -kHistogramReach || hit.frames > kHistogramReach) continue;
    int* bins = hit.judgement == JudgementGreat ? s.great : s.good;
    ++bins[hit.frames + kHistogramReach];
  }
  s.hits = static_cast<int>(ms.size());
  // Returns before the divisions by the number of hits; the statistics stay 0.
  if (ms.empty()) return s;
  double total = 0;
  for (const double v : ms) total += v;
  s.meanMs = total / ms.size();
  double squares = 0;
  for (const double v : ms) squares += (v - s.meanMs) * (v - s.meanMs);
  s.spreadMs = std::sqrt(squares / ms.size());
  std::sort(ms.begin(), ms.end());
  const size_t half = ms.size() / 2;
  s.medianMs = ms.size() % 2 == 1 ? ms[half] : (ms[half - 1] + ms[half]) / 2;
  // Late presses ask for the music earlier, which a larger offset gives.
  if (std::fabs(s.medianMs) >= kFrameMs) {
    s.suggestsOffset = true;
    // Played with offset 10 and a median of 20.4 ms late, this gives 30.
    const long wanted = timing.offsetMs + std::lround(s.medianMs);
    s.suggestedOffsetMs = static_cast<int>(std::clamp<long>(wanted, -kOffsetLimitMs, kOffsetLimitMs));
  }
  return s;
}
