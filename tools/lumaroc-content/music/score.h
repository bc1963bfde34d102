// Song scores: the text a song is written in (tempo, metre, instruments, patterns, sections,
// form, chart layers) and the notes it arranges into.
//
// One statement a line; a word starting with '#' begins a comment.
//   title WORDS             tempo BPM            meter BEATS_PER_BAR STEPS_PER_BEAT
//   reverb ROOM DAMPING     echo BEATS FEEDBACK
//   inst NAME KIND key=value...    kinds: kick snare clap hat drop wind synth fm pad pluck
//   pat NAME INST STEP...   then '+ STEP...' lines go on with the same pattern. A step is '.'
//                           (rest), '-' (hold the note before), x X o (drum hit, strong, soft) or
//                           notes like C4, F#3+A3 (a chord), G4! (accented); '|' is ignored.
//   section NAME BARS : PATTERN[@SEMITONES]...   patterns repeat to fill the section
//   form SECTION...         preview SECTION...   (the loop the song select plays)
//   chart arrows INST...    chart keys INST...   chart gap FRAMES
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dsp.h"

namespace music {

enum class Kind { Kick, Snare, Clap, Hat, Drop, Wind, Synth, Fm, Pad, Pluck };

// One voice of the band; only the settings its kind uses matter.
struct Instrument {
  std::string name;
  Kind kind = Kind::Synth;
  Wave wave = Wave::Saw;
  float gain = 0.5f, pan = 0;        // pan -1 left .. 1 right
  float verb = 0, echo = 0;          // sends to the reverb and the delay
  float attack = 0.005f, decay = 0.2f, sustain = 0.7f, release = 0.1f;
  float cutoff = 4000, resonance = 0.2f, sweep = 0;  // sweep: filter opening at the note start
  float detune = 0;                  // cents between the two oscillators of a synth or pad
  float drive = 0;                   // 0 clean; more saturates
  float ratio = 1, index = 0;        // FM modulator ratio and depth
  float tone = 1;                    // drum pitch or brightness
  int octave = 0;                    // shifts every note of the instrument
};

struct Note {
  int instrument = 0;
  int64_t step = 0;    // start, in steps from the start of the timeline
  int length = 1;      // in steps
  int midi = -1;       // -1 for a drum hit
  float velocity = 0.8f;
};

struct PatternHit {
  int step = 0, length = 1;
  std::vector<int> midi;  // empty: a drum hit
  float velocity = 0.8f;
};

struct Pattern {
  int instrument = 0;
  int steps = 0;
  std::vector<PatternHit> hits;
};

struct Part {
  std::string pattern;
  int transpose = 0;
};

struct Section {
  std::string name;
  int bars = 1;
  std::vector<Part> parts;
};

struct Song {
  std::string title;
  int bpm = 120, beatsPerBar = 4, stepsPerBeat = 4;
  float reverbRoom = 0.6f, reverbDamp = 0.4f;
  float echoBeats = 0.75f, echoFeedback = 0.35f;
  std::vector<Instrument> instruments;
  std::map<std::string, Pattern> patterns;
  std::vector<Section> sections;
  std::vector<int> form;     // section indices, in playing order
  std::vector<int> preview;  // the sections of the excerpt loop
  std::vector<int> arrowLayer, keyLayer;  // instruments whose notes the chart's rows follow
  int chartGap = 12;         // fewest frames between two chart rows
};

// Reads a score; false with "line N: what" in *error.
bool ParseScore(const std::string& text, Song* song, std::string* error);
// The notes of the sections in order; *steps receives the timeline's length in steps.
std::vector<Note> Arrange(const Song& song, const std::vector<int>& sections, int64_t* steps);
// Sample at which a step starts; exact, since every tempo used gives whole samples per beat.
int64_t StepSample(const Song& song, int64_t step);
// Play-clock frame (1/60 s) nearest to a step's start.
int32_t StepFrame(const Song& song, int64_t step);
float MidiHz(int midi);

}  // namespace music
