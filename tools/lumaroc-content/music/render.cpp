#include "render.h"

#include <algorithm>
#include <cmath>

namespace music {
namespace {

constexpr float kTwoPi = 6.28318530717959f;

// One cycle of an additive spectrum (partials falling off by 1/n^slope), for pads and strings.
std::vector<float> AdditiveTable(float slope) {
  const int kSize = 2048, kPartials = 12;
  std::vector<float> table(kSize + 1);
  float peak = 0;
  for (int i = 0; i < kSize; ++i) {
    float sum = 0;
    for (int n = 1; n <= kPartials; ++n)
      sum += std::sin(kTwoPi * n * i / kSize) / std::pow(static_cast<float>(n), slope);
    table[i] = sum;
    peak = std::max(peak, std::fabs(sum));
  }
  for (float& v : table) v /= peak;
  table[kSize] = table[0];
  return table;
}

float ReadTable(const std::vector<float>& table, double phase) {
  double at = phase * (table.size() - 1);
  size_t i = static_cast<size_t>(at);
  float frac = static_cast<float>(at - i);
  return table[i] + (table[i + 1] - table[i]) * frac;
}

// A smooth tanh-like curve (exact at 0, reaching +-1 at +-3) that is much cheaper than tanh.
float SoftClip(float x) {
  if (x <= -3.0f) return -1.0f;
  if (x >= 3.0f) return 1.0f;
  return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

// Overdrive: more drive pushes the wave harder into the curve; full scale stays full scale.
float Saturate(float x, float drive) {
  if (drive <= 0) return x;
  return SoftClip(x * (1.0f + drive)) / SoftClip(1.0f + drive);
}

// An exponential fall from 1 with the given time constant, one multiply per sample; it stops at
// zero instead of sinking into slow denormal numbers.
class Decay {
 public:
  explicit Decay(float seconds) : step_(std::exp(-1.0f / (seconds * kSampleRate))) {}
  float Next() {
    float v = value_;
    value_ = value_ < 1e-6f ? 0.0f : value_ * step_;
    return v;
  }
 private:
  float value_ = 1.0f, step_;
};

// What a note's renderer is given: its instrument, pitch and loudness, how long its key is held,
// the seed of its noise and, for a pad, the instrument's additive cycle.
struct Voice {
  const Instrument& inst;
  float hz;  // 0 for a drum hit
  float velocity;
  float gate;  // seconds
  uint32_t seed;
  const std::vector<float>& table;
};

// Fills out (mono, count samples) with the note.
using NoteRenderer = void (*)(const Voice& voice, float* out, int count);

void RenderKick(const Voice& voice, float* out, int count) {
  const Instrument& inst = voice.inst;
  const float dt = 1.0f / kSampleRate;
  Noise noise(voice.seed);
  double phase = 0;
  float base = 48.0f * inst.tone;
  Decay sweep(1.0f / 28.0f), body(inst.decay), click(1.0f / 400.0f);
  for (int i = 0; i < count; ++i) {
    float f = base * (1.0f + 3.0f * sweep.Next());
    phase += f * dt;
    float tone = std::sin(kTwoPi * static_cast<float>(phase - std::floor(phase))) * body.Next();
    float hit = noise.Next() * click.Next() * 0.3f;
    out[i] = Saturate(tone + hit, inst.drive) * voice.velocity;
  }
}

// Snare, clap and hat: filtered noise; the snare adds a tone body, the clap three quick hits.
void RenderNoiseDrum(const Voice& voice, float* out, int count) {
  const Instrument& inst = voice.inst;
  const float dt = 1.0f / kSampleRate;
  Noise noise(voice.seed);
  Svf filter;
  filter.Set(inst.kind == Kind::Clap ? 1200.0f : inst.cutoff, inst.resonance);
  double phase = 0;
  Decay tail(inst.decay), ring(1.0f / 25.0f);
  for (int i = 0; i < count; ++i) {
    float t = i * dt;
    float env = tail.Next();
    float body = ring.Next();
    if (inst.kind == Kind::Clap) {
      // Three quick claps before the tail: the hands never land at once.
      float burst = std::fmod(t, 0.011f);
      env = t < 0.033f ? std::exp(-burst * 250.0f) : env * 0.8f;
    }
    float low, band, high;
    filter.Process(noise.Next(), &low, &band, &high);
    float s = inst.kind == Kind::Hat ? high : band * 1.5f + high * 0.3f;
    if (inst.kind == Kind::Snare) {
      phase += 185.0f * inst.tone * dt;
      s += 0.8f * std::sin(kTwoPi * static_cast<float>(phase - std::floor(phase))) * body;
    }
    out[i] = s * env * voice.velocity;
  }
}

// A water drop: a pure tone that bends upward as the bubble closes.
void RenderDrop(const Voice& voice, float* out, int count) {
  const float dt = 1.0f / kSampleRate;
  double phase = 0;
  Decay bend(1.0f / 30.0f), fall(voice.inst.decay);
  for (int i = 0; i < count; ++i) {
    float t = i * dt;
    float f = voice.hz * (0.55f + 0.9f * (1.0f - bend.Next()));
    phase += f * dt;
    out[i] = std::sin(kTwoPi * static_cast<float>(phase - std::floor(phase))) * fall.Next() *
             std::min(1.0f, t * 2000.0f) * voice.velocity;
  }
}

void RenderWind(const Voice& voice, float* out, int count) {
  const Instrument& inst = voice.inst;
  const float dt = 1.0f / kSampleRate;
  Noise noise(voice.seed);
  Svf filter;
  for (int i = 0; i < count; ++i) {
    float t = i * dt;
    if (i % 32 == 0)
      filter.Set(voice.hz * (1.0f + 0.35f * std::sin(kTwoPi * 0.23f * t + (voice.seed % 100) * 0.1f)),
                 inst.resonance);
    float low, band, high;
    filter.Process(noise.Next(), &low, &band, &high);
    out[i] = band * Adsr(t, voice.gate, inst.attack, inst.decay, inst.sustain, inst.release) *
             voice.velocity;
  }
}

void RenderSynth(const Voice& voice, float* out, int count) {
  const Instrument& inst = voice.inst;
  const float dt = 1.0f / kSampleRate;
  Svf filter;
  Oscillator a, b;
  float spread = std::pow(2.0f, inst.detune / 1200.0f);
  for (int i = 0; i < count; ++i) {
    float t = i * dt;
    float s = a.Next(inst.wave, voice.hz);
    if (inst.detune > 0) s = 0.6f * (s + b.Next(inst.wave, voice.hz * spread));
    if (i % 16 == 0) filter.Set(inst.cutoff * (1.0f + inst.sweep * std::exp(-t / inst.decay)), inst.resonance);
    float low, band, high;
    filter.Process(s, &low, &band, &high);
    out[i] = Saturate(low, inst.drive) *
             Adsr(t, voice.gate, inst.attack, inst.decay, inst.sustain, inst.release) * voice.velocity;
  }
}

void RenderFm(const Voice& voice, float* out, int count) {
  const Instrument& inst = voice.inst;
  const float dt = 1.0f / kSampleRate;
  double carrier = 0, modulator = 0;
  Decay brightness(inst.decay * 0.4f), fall(inst.decay);
  for (int i = 0; i < count; ++i) {
    float t = i * dt;
    carrier += voice.hz * dt;
    modulator += voice.hz * inst.ratio * dt;
    float depth = inst.index * brightness.Next();
    float m = std::sin(kTwoPi * static_cast<float>(modulator - std::floor(modulator))) * depth;
    float c = std::sin(kTwoPi * static_cast<float>(carrier - std::floor(carrier)) + m);
    float env = fall.Next() * std::min(1.0f, t / inst.attack);
    if (t > voice.gate) env *= std::max(0.0f, 1.0f - (t - voice.gate) / inst.release);
    out[i] = c * env * voice.velocity;
  }
}

// Two detuned copies of the additive cycle with a slow shared vibrato.
void RenderPad(const Voice& voice, float* out, int count) {
  const Instrument& inst = voice.inst;
  const float dt = 1.0f / kSampleRate;
  Svf filter;
  double p1 = 0, p2 = 0.37;
  float spread = std::pow(2.0f, inst.detune / 1200.0f);
  for (int i = 0; i < count; ++i) {
    float t = i * dt;
    float vib = 1.0f + 0.003f * std::sin(kTwoPi * 5.0f * t) * std::min(1.0f, t);
    p1 += voice.hz * vib * dt;
    p2 += voice.hz * vib * spread * dt;
    p1 -= std::floor(p1);
    p2 -= std::floor(p2);
    float s = 0.5f * (ReadTable(voice.table, p1) + ReadTable(voice.table, p2));
    if (i % 16 == 0) filter.Set(inst.cutoff, inst.resonance);
    float low, band, high;
    filter.Process(s, &low, &band, &high);
    out[i] = low * Adsr(t, voice.gate, inst.attack, inst.decay, inst.sustain, inst.release) *
             voice.velocity;
  }
}

// A plucked string: a burst of noise circulating in a delay line, averaged each pass.
void RenderPluck(const Voice& voice, float* out, int count) {
  const Instrument& inst = voice.inst;
  const float dt = 1.0f / kSampleRate;
  Noise noise(voice.seed);
  int period = std::max(2, static_cast<int>(std::lround(kSampleRate / voice.hz)));
  std::vector<float> line(period);
  float prev = 0;
  for (float& s : line) {
    float n = noise.Next();
    prev += inst.tone * 0.5f * (n - prev);
    s = prev;
  }
  float loss = std::exp(-static_cast<float>(period) / (inst.decay * kSampleRate));
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    float t = i * dt;
    size_t next = at + 1 == line.size() ? 0 : at + 1;
    float s = line[at];
    line[at] = 0.5f * (line[at] + line[next]) * loss;
    at = next;
    float env = t > voice.gate ? std::max(0.0f, 1.0f - (t - voice.gate) / inst.release) : 1.0f;
    out[i] = s * env * voice.velocity * 2.0f;
  }
}

// How long a note sounds, in seconds, including its release or natural decay: a drum rings its
// decay out, an FM bell or a string is cut by the release or fades by its decay, whichever
// comes first, and every other voice sounds while held and then for its release.
float DrumTime(const Instrument& inst, float) { return inst.decay * 7.0f + 0.01f; }
float FadingTime(const Instrument& inst, float gate) {
  return std::min(gate + inst.release, inst.decay * 7.0f) + 0.01f;
}
float HeldTime(const Instrument& inst, float gate) { return gate + inst.release + 0.01f; }

struct KindSound {
  Kind kind;
  NoteRenderer render;
  float (*soundingTime)(const Instrument& inst, float gate);
};

const KindSound& SoundOf(Kind kind) {
  static const KindSound kSounds[] = {
      {Kind::Kick, RenderKick, DrumTime},         {Kind::Snare, RenderNoiseDrum, DrumTime},
      {Kind::Clap, RenderNoiseDrum, DrumTime},    {Kind::Hat, RenderNoiseDrum, DrumTime},
      {Kind::Drop, RenderDrop, DrumTime},         {Kind::Wind, RenderWind, HeldTime},
      {Kind::Synth, RenderSynth, HeldTime},       {Kind::Fm, RenderFm, FadingTime},
      {Kind::Pad, RenderPad, HeldTime},           {Kind::Pluck, RenderPluck, FadingTime},
  };
  for (const KindSound& sound : kSounds)
    if (sound.kind == kind) return sound;
  return kSounds[0];  // every Kind has its row above
}

// Mixes the notes into `samples` samples of sound, the delay and reverb returns included; notes
// still ringing at the end are cut there.
Stereo Mix(const Song& song, const std::vector<Note>& notes, int64_t samples) {
  Stereo mix;
  mix.left.assign(samples, 0.0f);
  mix.right.assign(samples, 0.0f);
  std::vector<float> verb(samples, 0.0f), echo(samples, 0.0f), scratch;
  std::vector<std::vector<float>> tables;
  for (const Instrument& inst : song.instruments)
    tables.push_back(inst.kind == Kind::Pad ? AdditiveTable(inst.tone) : std::vector<float>());
  for (const Note& note : notes) {
    const Instrument& inst = song.instruments[note.instrument];
    const int64_t start = StepSample(song, note.step);
    if (start >= samples) continue;
    const KindSound& sound = SoundOf(inst.kind);
    const float gate = static_cast<float>(StepSample(song, note.step + note.length) - start) / kSampleRate;
    const int64_t count = std::min<int64_t>(samples - start, static_cast<int64_t>(sound.soundingTime(inst, gate) * kSampleRate));
    if (scratch.size() < static_cast<size_t>(count)) scratch.resize(count);  // every sample is written
    // The seed depends on where the note sits in its bar, so a repeated bar sounds the same.
    const int barSteps = song.beatsPerBar * song.stepsPerBeat;
    uint32_t seed = 2654435761u * static_cast<uint32_t>(note.instrument + 1) +
                    40503u * static_cast<uint32_t>(note.step % barSteps + 1) + static_cast<uint32_t>(note.midi + 7);
    const Voice voice{inst, note.midi >= 0 ? MidiHz(note.midi) : 0.0f, note.velocity, gate, seed,
                      tables[note.instrument]};
    sound.render(voice, scratch.data(), static_cast<int>(count));
    // Equal-power pan.
    const float angle = (inst.pan + 1.0f) * 0.25f * 3.14159265f;
    const float gl = std::cos(angle) * inst.gain * 1.4142f, gr = std::sin(angle) * inst.gain * 1.4142f;
    for (int64_t i = 0; i < count; ++i) {
      const float s = scratch[i];
      mix.left[start + i] += s * gl;
      mix.right[start + i] += s * gr;
      verb[start + i] += s * inst.gain * inst.verb;
      echo[start + i] += s * inst.gain * inst.echo;
    }
  }
  Stereo echoes;
  echoes.left.assign(samples, 0.0f);
  echoes.right.assign(samples, 0.0f);
  const int echoSamples = static_cast<int>(song.echoBeats * kSampleRate * 60 / song.bpm);
  if (echoSamples > 0) ApplyDelay(echo, echoSamples, song.echoFeedback, &echoes.left, &echoes.right);
  for (int64_t i = 0; i < samples; ++i) {
    verb[i] += 0.3f * (echoes.left[i] + echoes.right[i]);
    mix.left[i] += echoes.left[i];
    mix.right[i] += echoes.right[i];
  }
  ApplyReverb(verb, song.reverbRoom, song.reverbDamp, &mix.left, &mix.right);
  return mix;
}

double SumSquares(const Stereo& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
  return sum;
}

}  // namespace

Stereo RenderSong(const Song& song) {
  int64_t steps = 0;
  std::vector<Note> notes = Arrange(song, song.form, &steps);
  const int64_t tail = 3 * kSampleRate;
  const int64_t length = StepSample(song, steps) + tail;
  Stereo sound = Mix(song, notes, length);
  // Fade the last half second of the ring-out so the file ends in silence.
  const int64_t fade = kSampleRate / 2;
  for (int64_t i = 0; i < fade; ++i) {
    float g = static_cast<float>(fade - 1 - i) / (fade - 1);
    sound.left[length - fade + i] *= g;
    sound.right[length - fade + i] *= g;
  }
  Master(&sound, 0, sound.left.size());
  return sound;
}

Stereo RenderLoop(const Song& song, const std::vector<int>& sections) {
  // Play the loop twice and keep the second pass: its start then carries the ring-out of the
  // loop's end, exactly as it will when the file repeats.
  std::vector<int> twice = sections;
  twice.insert(twice.end(), sections.begin(), sections.end());
  int64_t steps = 0;
  std::vector<Note> notes = Arrange(song, twice, &steps);
  const int64_t length = StepSample(song, steps);
  const int64_t half = StepSample(song, steps / 2);
  Stereo sound = Mix(song, notes, length);
  Master(&sound, half, length);
  sound.left.erase(sound.left.begin(), sound.left.begin() + half);
  sound.right.erase(sound.right.begin(), sound.right.begin() + half);
  return sound;
}

// Limiting takes a little loudness away, so the gain step is repeated a few times.
void Master(Stereo* sound, size_t from, size_t to) {
  const double target = std::pow(10.0, kTargetRmsDb / 20.0);
  const Stereo original = *sound;
  double gain = 1.0;
  for (int round = 0; round < 4; ++round) {
    Stereo& trial = *sound;
    for (size_t i = 0; i < original.left.size(); ++i) {
      trial.left[i] = static_cast<float>(original.left[i] * gain);
      trial.right[i] = static_cast<float>(original.right[i] * gain);
    }
    Limit(kPeakCeiling, &trial.left, &trial.right);
    double rms = std::sqrt(SumSquares(trial, from, to) / (2.0 * (to - from)));
    if (rms <= 0) return;
    double step = target / rms;
    if (std::fabs(std::log10(step)) < 0.005) return;  // within about 0.1 dB
    gain *= step;
  }
}

double RmsDb(const Stereo& sound) {
  double sum = SumSquares(sound, 0, sound.left.size());
  return 10.0 * std::log10(sum / (2.0 * sound.left.size()) + 1e-20);
}

}  // namespace music
