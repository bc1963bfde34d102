// Sound building blocks for the synthesizer: a seeded noise source, band-limited oscillators,
// envelopes, a state-variable filter, and the song's delay, reverb and limiter.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

constexpr int kSampleRate = 44100;

// xorshift noise; the same seed gives the same sequence everywhere.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  float Next();  // uniform in [-1, 1)
 private:
  uint32_t state_;
};

enum class Wave { Sine, Saw, Square, Triangle };

// One oscillator with PolyBLEP edges so saw and square do not alias audibly.
class Oscillator {
 public:
  float Next(Wave wave, float hz);  // one sample at hz, then advance
 private:
  float phase_ = 0;
  float triangle_ = -1;  // the triangle is a leaky integral of the square, starting at its trough
};

// Attack-decay-sustain-release level at t seconds of a note held for gate seconds.
float Adsr(float t, float gate, float attack, float decay, float sustain, float release);

// Trapezoidal state-variable filter (stable under fast cutoff changes).
class Svf {
 public:
  void Set(float hz, float resonance);  // resonance 0 (none) .. 1 (self-oscillating edge)
  void Process(float in, float* low, float* band, float* high);
 private:
  float g_ = 0, k_ = 2, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Stereo ping-pong delay with a darkening feedback path; adds its output into left and right.
void ApplyDelay(const std::vector<float>& send, int delaySamples, float feedback,
                std::vector<float>* left, std::vector<float>* right);

// A small Schroeder-style reverb (parallel damped combs, serial allpasses, per channel spread);
// adds its output into left and right.
void ApplyReverb(const std::vector<float>& send, float roomSize, float damping,
                 std::vector<float>* left, std::vector<float>* right);

// Look-ahead peak limiter: after it no sample exceeds ceiling, and the gain moves smoothly.
void Limit(float ceiling, std::vector<float>* left, std::vector<float>* right);

}  // namespace music
