#include "library/step_timing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stepchart {
namespace {

constexpr double kNoEnd = std::numeric_limits<double>::infinity();

using Pairs = std::vector<std::pair<double, double>>;

// The pairs by beat, each beat on its row; pairs of one row keep the file's order.
std::vector<std::pair<int64_t, double>> OnRows(const Pairs& pairs) {
  std::vector<std::pair<int64_t, double>> rows;
  rows.reserve(pairs.size());
  for (const auto& [beat, value] : pairs) rows.emplace_back(RowOfBeat(beat), value);
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return rows;
}

// Overlapping and touching spans as one.
std::vector<std::pair<double, double>> Merged(std::vector<std::pair<double, double>> spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<double, double>> out;
  for (const auto& span : spans) {
    if (!out.empty() && span.first <= out.back().second) out.back().second = std::max(out.back().second, span.second);
    else out.push_back(span);
  }
  return out;
}

// Spans of beat and length in beats, as rows from the beat's row.
std::vector<std::pair<double, double>> SpanRows(const Pairs& pairs) {
  std::vector<std::pair<double, double>> spans;
  for (const auto& [row, length] : OnRows(pairs))
    if (length > 0) spans.emplace_back(static_cast<double>(row), static_cast<double>(row) + length * kRowsPerBeat);
  return spans;
}

// The stops or delays from row 0 on, each with the seconds held up to and including it.
std::vector<std::pair<int64_t, double>> Held(const Pairs& pairs) {
  std::vector<std::pair<int64_t, double>> held;
  double total = 0;
  for (const auto& [row, seconds] : OnRows(pairs)) {
    if (row < 0) continue;
    total += seconds;
    held.emplace_back(row, total);
  }
  return held;
}

// The seconds held by the entries before row (strictly) or up to it.
double HeldBefore(const std::vector<std::pair<int64_t, double>>& held, int64_t row, bool includeRow) {
  const auto at = includeRow ? std::upper_bound(held.begin(), held.end(), row,
                                                [](int64_t r, const auto& h) { return r < h.first; })
                             : std::lower_bound(held.begin(), held.end(), row,
                                                [](const auto& h, int64_t r) { return h.first < r; });
  return at == held.begin() ? 0 : std::prev(at)->second;
}

}  // namespace

int64_t RowOfBeat(double beat) { return std::llround(beat * kRowsPerBeat); }

StepTiming::StepTiming(const Timing& timing) : offset_(timing.offset) {
  // The BPM segments, the last of a row winning; before the first, the first one's BPM holds.
  std::vector<std::pair<int64_t, double>> bpms;
  for (const auto& entry : OnRows(timing.bpms)) {
    if (!bpms.empty() && bpms.back().first == entry.first) bpms.back() = entry;
    else bpms.push_back(entry);
  }
  Spans warps = SpanRows(timing.warps);
  for (size_t i = 0; i < bpms.size(); ++i) {
    if (bpms[i].second <= kWarpBpm) continue;
    const double from = i == 0 ? std::min<double>(0, static_cast<double>(bpms[i].first)) : static_cast<double>(bpms[i].first);
    warps.emplace_back(from, i + 1 < bpms.size() ? static_cast<double>(bpms[i + 1].first) : kNoEnd);
  }
  warps_ = Merged(warps);
  fakes_ = Merged(SpanRows(timing.fakes));
  stops_ = Held(timing.stops);
  delays_ = Held(timing.delays);

  // Cuts from row 0 where the BPM changes or a warp starts or ends; between two, seconds grow
  // evenly.
  std::vector<double> cuts = {0};
  for (const auto& [row, bpm] : bpms)
    if (row > 0) cuts.push_back(static_cast<double>(row));
  for (const auto& [from, to] : warps_) {
    if (from > 0) cuts.push_back(from);
    if (to > 0 && to < kNoEnd) cuts.push_back(to);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  pieces_.reserve(cuts.size());
  size_t bpm = 0, warp = 0;
  double seconds = 0;
  for (const double cut : cuts) {
    if (!pieces_.empty()) seconds += (cut - pieces_.back().from) * pieces_.back().perRow;
    while (bpm + 1 < bpms.size() && static_cast<double>(bpms[bpm + 1].first) <= cut) ++bpm;
    while (warp < warps_.size() && warps_[warp].second <= cut) ++warp;
    const bool warped = warp < warps_.size() && warps_[warp].first <= cut;
    pieces_.push_back(Piece{cut, seconds, warped ? 0 : 60.0 / bpms[bpm].second / kRowsPerBeat});
  }
}

double StepTiming::Seconds(int64_t row) const {
  const double at = static_cast<double>(row);
  const auto next = std::upper_bound(pieces_.begin(), pieces_.end(), at,
                                     [](double r, const Piece& p) { return r < p.from; });
  const Piece& piece = *std::prev(next);  // the first piece starts at row 0
  return -offset_ + piece.seconds + (at - piece.from) * piece.perRow + HeldBefore(stops_, row, false) +
         HeldBefore(delays_, row, true);
}

bool StepTiming::InSpans(const Spans& spans, double row) {
  const auto next = std::upper_bound(spans.begin(), spans.end(), row,
                                     [](double r, const auto& span) { return r < span.first; });
  return next != spans.begin() && row < std::prev(next)->second;
}

bool StepTiming::HoldsOn(const Holds& holds, int64_t row) {
  return HeldBefore(holds, row, true) > HeldBefore(holds, row, false);
}

bool StepTiming::Judged(int64_t row) const {
  const double at = static_cast<double>(row);
  if (InSpans(fakes_, at)) return false;
  return !InSpans(warps_, at) || HoldsOn(stops_, row) || HoldsOn(delays_, row);
}

}  // namespace stepchart
