/*
 * Supplies the sound building blocks: noise, oscillators, an envelope, a filter, and delay, reverb
 * and limiting over whole buffers. The sources and the filter work sample by sample and keep their
 * state between calls. Delay and reverb read a mono send and add only their wet sound to the left
 * and right buffers, which must be at least as long as the send. Limit rewrites both channels in
 * place with one common gain, so it belongs after everything that adds to them.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace music {
namespace {

constexpr float kPi = 3.14159265358979f;

// Removes the step discontinuity of a naive waveform at phase t, dt the phase step per sample.
float PolyBlep(float t, float dt) {
  // The correction runs from -1 at the jump to 0 one sample later, and mirrors that before the
  // wrap. With dt 0 neither branch is taken, so nothing divides by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Feedback comb with a one-pole lowpass in the loop.
class Comb {
 public:
  explicit Comb(int size) : buffer_(size, 0.0f) {}
  // The slot is read before it is overwritten, which makes the delay exactly the buffer's size.
  // The output is undamped; only what goes round again is darkened, more so as damp nears 1.
  float Process(float in, float feedback, float damp) {
    float out = buffer_[index_];
    store_ = out * (1.0f - damp) + store_ * damp;
    buffer_[index_] = in + store_ * feedback;
    if (++index_ == buffer_.size()) index_ = 0;
    return out;
  }
 private:
  std::vector<float> buffer_;
  size_t index_ = 0;
  float store_ = 0;
};

// An impulse of 1 leaves as -1 at once, then as 1, 0.5, 0.25 and so on, one buffer length apart.
class Allpass {
 public:
  explicit Allpass(int size) : buffer_(size, 0.0f) {}
  float Process(float in) {
    float delayed = buffer_[index_];
    float out = delayed - in;
    buffer_[index_] = in + delayed * 0.5f;
    if (++index_ == buffer_.size()) index_ = 0;
    return out;
  }
 private:
  std::vector<float> buffer_;
  size_t index_ = 0;
};

}  // namespace

// Xorshift: a state of 0 would stay 0 and give a constant -1, so the seed must be nonzero.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly and map to -1 up to just under 1.
  return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

float Oscillator::Next(Wave wave, float hz) {
  // The cap at half a cycle per sample also ensures that one subtraction is enough to wrap the
  // phase.
  float dt = std::min(hz / kSampleRate, 0.5f);
  float out = 0;
  switch (wave) {
    case Wave::Sine:
      out = std::sin(2.0f * kPi * phase_);
      break;
    case Wave::Saw:
      // At phase 0 this gives -1 + 1 = 0, and just before the wrap about 1 - 1 = 0, so the two
      // sides of the jump meet.
      out = 2.0f * phase_ - 1.0f - PolyBlep(phase_, dt);
      break;
    case Wave::Square:
    case Wave::Triangle: {
      float half = phase_ + 0.5f;
      if (half >= 1.0f) half -= 1.0f;
      // The square jumps up at phase 0 and down at 0.5; half is the phase measured from that
      // second jump.
      out = (phase_ < 0.5f ? 1.0f : -1.0f) + PolyBlep(phase_, dt) - PolyBlep(half, dt);
      if (wave == Wave::Triangle) {
        // Integrates the square: half a cycle lasts 0.5 / dt samples, and times 4 * dt that is a
        // swing of 2, from -1 to 1. The small leak keeps an offset from building up.
        triangle_ = dt * 4.0f * out + (1.0f - 0.002f) * triangle_;
        out = triangle_;
      }
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0f) phase_ -= 1.0f;
  return out;
}

// Release starts from the level reached at the gate's end, so a short note doesn't jump. With
// attack 0.1, gate 0.05 and release 0.2, the level is 0.5 at the gate and 0.25 at t = 0.15. Stages
// of zero length are skipped without a division.
float Adsr(float t, float gate, float attack, float decay, float sustain, float release) {
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
    return sustain;
  };
  if (t < gate) return held(t);
  float fromRelease = t - gate;
  if (fromRelease >= release) return 0.0f;
  return held(gate) * (1.0f - fromRelease / release);
}

void Svf::Set(float hz, float resonance) {
  // The upper bound keeps tan away from its pole at half the sample rate.
  hz = std::clamp(hz, 20.0f, 0.45f * kSampleRate);
  g_ = std::tan(kPi * hz / kSampleRate);
  // Damping goes from 2 with no resonance down to 0.05 at full, never to 0, where the filter would
  // ring on. The integrator states are left alone, so the cutoff can move during a note.
  k_ = 2.0f - 1.95f * std::clamp(resonance, 0.0f, 1.0f);
  a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

void Svf::Process(float in, float* low, float* band, float* high) {
  float v3 = in - ic2_;
  float v1 = a1_ * ic1_ + a2_ * v3;
  float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  *low = v2;
  *band = v1;
  *high = in - k_ * v1 - v2;
}

void ApplyDelay(const std::vector<float>& send, int delaySamples, float feedback,
                std::vector<float>* left, std::vector<float>* right) {
  // The delay must be at least one sample, since the loop indexes the lines at once.
  std::vector<float> lineL(delaySamples, 0.0f), lineR(delaySamples, 0.0f);
  float toneL = 0, toneR = 0;
  size_t at = 0;
  for (size_t i = 0; i < send.size(); ++i) {
    float outL = lineL[at], outR = lineR[at];
    // Ping-pong: the left echo feeds the right line and back, darkened a little each pass.
    toneL += 0.35f * (outL - toneL);
    toneR += 0.35f * (outR - toneR);
    // Only the left line takes the send. With a delay of 1000 samples, a hit sounds left at 1000,
    // right at 2000 and left again at 3000.
    lineL[at] = send[i] + toneR * feedback;
    lineR[at] = toneL * feedback;
    (*left)[i] += outL;
    (*right)[i] += outR;
    if (++at == lineL.size()) at = 0;
  }
}

void ApplyReverb(const std::vector<float>& send, float roomSize, float damping,
                 std::vector<float>* left, std::vector<float>* right) {
  static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllpasses[4] = {556, 441, 341, 225};
  // Right-hand lines are 23 samples longer, so a mono send comes out different on each side.
  const int kSpread = 23;
  std::vector<Comb> combsL, combsR;
  std::vector<Allpass> passesL, passesR;
  for (int size : kCombs) {
    combsL.emplace_back(size);
    combsR.emplace_back(size + kSpread);
  }
  for (int size : kAllpasses) {
    passesL.emplace_back(size);
    passesR.emplace_back(size + kSpread);
  }
  // A roomSize of 0 to 1 gives 0.7 to 0.98; the tail dies away only while this stays below 1.
  float feedback = 0.7f + 0.28f * roomSize;
  for (size_t i = 0; i < send.size(); ++i) {
    // Eight combs are summed and each builds up through its feedback, so the input is scaled well
    // down.
    float in = send[i] * 0.05f;
    float outL = 0, outR = 0;
    for (size_t c = 0; c < combsL.size(); ++c) {
      outL += combsL[c].Process(in, feedback, damping);
      outR += combsR[c].Process(in, feedback, damping);
    }
    for (size_t a = 0; a < passesL.size(); ++a) {
      outL = passesL[a].Process(outL);
      outR = passesR[a].Process(outR);
    }
    (*left)[i] += outL;
    (*right)[i] += outR;
  }
}

void Limit(float ceiling, std::vector<float>* left, std::vector<float>* right) {
  const size_t n = left->size();
  const int kLook = 64;                     // about 1.5 ms of look-ahead
  const float kRelease = 1.0f / (0.05f * kSampleRate);  // the gain recovers over about 50 ms
  // Gain each sample needs on its own.
  std::vector<float> need(n);
  for (size_t i = 0; i < n; ++i) {
    float peak = std::max(std::fabs((*left)[i]), std::fabs((*right)[i]));
    // With a ceiling of 0.9, a peak of 1.8 needs a gain of 0.5.
    need[i] = peak > ceiling ? ceiling / peak : 1.0f;
  }
  // Sliding minimum over [i - kLook, i + kLook], then a moving average over kLook samples: the
  // average of values that are each at most need[i] stays at most need[i].
  std::vector<float> low(n);
  // Holds indices whose need rises from front to back, so the front is the minimum. An earlier
  // sample that needs no less gain than a newer one can be dropped, as it also leaves the window
  // sooner.
  std::deque<size_t> window;
  size_t next = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t hi = std::min(n - 1, i + kLook);
    for (; next <= hi; ++next) {
      while (!window.empty() && need[window.back()] >= need[next]) window.pop_back();
      window.push_back(next);
    }
    while (window.front() + kLook < i) window.pop_front();
    low[i] = need[window.front()];
  }
  // Doubles, because a running sum over a long song would lose precision in float.
  std::vector<double> prefix(n + 1, 0.0);
  for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + low[i];
  std::vector<float> smooth(n);
  const size_t half = kLook / 2;
  for (size_t i = 0; i < n; ++i) {
    // Near the ends the span shrinks, and dividing by its real length keeps the average true.
    size_t from = i >= half ? i - half : 0, to = std::min(n, i + half + 1);
    smooth[i] = static_cast<float>((prefix[to] - prefix[from]) / static_cast<double>(to - from));
  }
  float gain = 1.0f;
  for (size_t i = 0; i < n; ++i) {
    // Gain drops at once to the smoothed value but climbs back only by a small share of its
    // distance to 1.
    gain = std::min(smooth[i], gain + kRelease * (1.0f - gain));
    float l = (*left)[i] * gain, r = (*right)[i] * gain;
    (*left)[i] = std::clamp(l, -ceiling, ceiling);
    (*right)[i] = std::clamp(r, -ceiling, ceiling);
  }
}

}  // namespace music
