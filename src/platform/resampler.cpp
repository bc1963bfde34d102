// The resampler: a Kaiser-windowed sinc kernel, tabulated once, whose zero crossings are spaced
// by the lower rate, so that the same filter bands an upsampling (against images) and a
// downsampling (against aliases). With 32 zero crossings each side and the cut-off at 95 % of
// the lower Nyquist frequency, what it adds to a sine is at the floor of 16-bit samples (some
// 90 dB down, at 1 kHz as at 15 kHz), and a 23 kHz tone of a 48 kHz file, which would fold back
// to 21 kHz, is 83 dB down. Our own rather than a library's: it reads its source a piece at a
// time as the kit's decoders do, gives the same samples on every system, and the Windows and
// ARM64 builds need nothing more.
#include "platform/resampler.h"

#include <algorithm>
#include <cmath>

#include "platform/kit_internal.h"

namespace {

constexpr int kZeroCrossings = 32;
constexpr int kTableSteps = 512;  // kernel values per zero crossing; the rest is interpolated
constexpr double kCutoff = 0.95;
constexpr double kKaiserBeta = 8.0;  // about 80 dB of stop band
constexpr int64_t kReadFrames = 4096;

// The modified Bessel function I0, by its power series: every term positive, so it converges
// in a few dozen terms for the window's arguments.
double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 64 && term > 1e-12 * sum; ++k) {
    const double half = x / (2.0 * k);
    term *= half * half;
    sum += term;
  }
  return sum;
}

// The kernel at kTableSteps points per zero crossing from 0 to kZeroCrossings, with one more
// point past the end for the interpolation. Built once, read by every resampler.
const std::vector<float>& KernelTable() {
  static const std::vector<float> table = [] {
    std::vector<float> values(kZeroCrossings * kTableSteps + 2, 0.0f);
    const double pi = 3.14159265358979323846;
    const double scale = 1.0 / BesselI0(kKaiserBeta);
    for (int i = 0; i <= kZeroCrossings * kTableSteps; ++i) {
      const double x = static_cast<double>(i) / kTableSteps;
      const double sinc = i == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
      const double r = x / kZeroCrossings;
      const double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) * scale;
      values[static_cast<size_t>(i)] = static_cast<float>(sinc * window);
    }
    return values;
  }();
  return table;
}

inline int16_t ToSample(double value) {
  return static_cast<int16_t>(std::clamp<long>(std::lrint(value), -32768, 32767));
}

}  // namespace

// The zero crossings fall at the lower rate's Nyquist frequency, scaled by kCutoff: in source
// frames, 1 / (2 fc) apart, where fc is the cut-off in cycles per source frame.
Resampler::Resampler(std::unique_ptr<SoundSource> source)
    : source_(std::move(source)),
      rate_(source_->Rate()),
      step_(kCutoff * std::min(1.0, static_cast<double>(kMixRate) / rate_)),
      gain_(step_),
      reach_(static_cast<int64_t>(std::ceil(kZeroCrossings / step_)) + 1) {}

long Resampler::Rate() const { return kMixRate; }

int64_t Resampler::Frames() const {
  const int64_t frames = sourceEnd_ >= 0 ? sourceEnd_ : source_->Frames();
  if (frames < 0) return -1;
  // A header may announce any length: one past the longest sound is told as just that.
  const int64_t most = int64_t{kMaxSoundSeconds} * rate_;
  return frames > most ? int64_t{kMaxSoundSeconds} * kMixRate + 1 : frames * kMixRate / rate_;
}

bool Resampler::Fill(int64_t last) {
  int16_t read[kReadFrames * 2];
  while (sourceEnd_ < 0 && heldFrom_ + static_cast<int64_t>(held_.size() / 2) <= last) {
    const int64_t count = source_->DecodeNext(read, kReadFrames);
    if (count < 0) return false;
    if (count == 0) {
      sourceEnd_ = heldFrom_ + static_cast<int64_t>(held_.size() / 2);
      break;
    }
    held_.insert(held_.end(), read, read + count * 2);
  }
  return true;
}

int64_t Resampler::DecodeNext(int16_t* out, int64_t room) {
  const std::vector<float>& table = KernelTable();
  int64_t written = 0;
  while (written < room) {
    // The instant of the next output frame: `at` and a fraction of a source frame.
    const int64_t scaled = next_ * rate_;
    const int64_t at = scaled / kMixRate;
    const double fraction = static_cast<double>(scaled % kMixRate) / kMixRate;
    if (!Fill(at + reach_)) return -1;
    const int64_t end = sourceEnd_ >= 0 ? sourceEnd_ * kMixRate / rate_ : -1;
    if (end >= 0 && next_ >= end) break;
    // Frames before the start and past the end of the source are silence.
    const int64_t heldTo = heldFrom_ + static_cast<int64_t>(held_.size() / 2);
    const int64_t first = std::max(at - reach_ + 1, heldFrom_);
    const int64_t last = std::min(at + reach_, heldTo - 1);
    double left = 0.0, right = 0.0;
    for (int64_t k = first; k <= last; ++k) {
      const double position = std::fabs(static_cast<double>(at - k) + fraction) * step_ * kTableSteps;
      const size_t index = static_cast<size_t>(position);
      if (index >= table.size() - 1) continue;
      const double t = position - static_cast<double>(index);
      const double weight = table[index] + (table[index + 1] - table[index]) * t;
      const float* frame = &held_[static_cast<size_t>(k - heldFrom_) * 2];
      left += frame[0] * weight;
      right += frame[1] * weight;
    }
    out[written * 2] = ToSample(left * gain_);
    out[written * 2 + 1] = ToSample(right * gain_);
    ++written;
    ++next_;
    // What no later frame reaches is let go, a chunk at a time.
    const int64_t unneeded = (next_ * rate_ / kMixRate) - reach_ - heldFrom_;
    if (unneeded > 4 * kReadFrames) {
      held_.erase(held_.begin(), held_.begin() + unneeded * 2);
      heldFrom_ += unneeded;
    }
  }
  return written;
}
