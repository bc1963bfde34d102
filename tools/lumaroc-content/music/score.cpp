/*
 * Reads the text of a score into a Song and lays its patterns out as a flat list of timed notes.
 * ParseScore splits each line into words and passes them to the handler that a table gives for the
 * keyword; the handlers fill the Song, and the first bad line stops the parse with its number.
 * Names of instruments, patterns and sections are looked up at once, so each must be defined above
 * the line that uses it. Arrange then repeats the patterns through a list of sections, counting in
 * steps, and StepSample and StepFrame turn steps into samples and frames.
 */
#include "score.h"

#include <cmath>
#include <sstream>

#include "os/number_text.h"

namespace music {
namespace {

struct KindName {
  const char* name;
  Kind kind;
};
const KindName kKinds[] = {{"kick", Kind::Kick}, {"snare", Kind::Snare}, {"clap", Kind::Clap},
                           {"hat", Kind::Hat},   {"drop", Kind::Drop},   {"wind", Kind::Wind},
                           {"synth", Kind::Synth}, {"fm", Kind::Fm},     {"pad", Kind::Pad},
                           {"pluck", Kind::Pluck}};

bool Number(const std::string& s, float* out) { return ParseDecimalNumber(s, -1e6, 1e6, *out); }

bool Whole(const std::string& s, int lo, int hi, int* out) { return ParseWholeNumber(s, lo, hi, *out); }

// "C4", "F#3", "Bb5" as MIDI numbers (C4 = 60); -1 when not a note name.
int NoteNumber(const std::string& s) {
  // Counted from C, since octave numbers change at C: A and B sit at 9 and 11 of the octave that
  // began below them.
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return -1;
  int midi = kSemitone[s[0] - 'A'];
  size_t at = 1;
  if (s[at] == '#') midi += 1, ++at;
  else if (s[at] == 'b') midi -= 1, ++at;
  int octave = 0;
  if (!Whole(s.substr(at), 0, 8, &octave)) return -1;
  // C4 gives 0 + 12 * 5 = 60 and Bb5 gives 11 - 1 + 72 = 82. The lowest name, Cb0, gives 11, so -1
  // cannot be mistaken for a note.
  return midi + 12 * (octave + 1);
}

bool SetParam(Instrument* inst, const std::string& key, const std::string& value) {
  if (key == "wave") {
    if (value == "sine") inst->wave = Wave::Sine;
    else if (value == "saw") inst->wave = Wave::Saw;
    else if (value == "square") inst->wave = Wave::Square;
    else if (value == "triangle") inst->wave = Wave::Triangle;
    else return false;
    return true;
  }
  if (key == "octave") return Whole(value, -4, 4, &inst->octave);
  struct Field {
    const char* name;
    float* slot;
    float lo, hi;
  };
  // Both limits are allowed values. Attack, decay and release start above zero because the
  // renderers divide by them.
  const Field fields[] = {
      {"gain", &inst->gain, 0, 4},          {"pan", &inst->pan, -1, 1},
      {"verb", &inst->verb, 0, 2},          {"echo", &inst->echo, 0, 2},
      {"attack", &inst->attack, 0.0005f, 10}, {"decay", &inst->decay, 0.001f, 20},
      {"sustain", &inst->sustain, 0, 1},    {"release", &inst->release, 0.001f, 20},
      {"cutoff", &inst->cutoff, 20, 20000}, {"resonance", &inst->resonance, 0, 1},
      {"sweep", &inst->sweep, 0, 50},       {"detune", &inst->detune, 0, 100},
      {"drive", &inst->drive, 0, 50},       {"ratio", &inst->ratio, 0.1f, 20},
      {"index", &inst->index, 0, 50},       {"tone", &inst->tone, 0.1f, 10}};
  for (const Field& f : fields) {
    if (key != f.name) continue;
    // Parsed into a local first, so a refused value leaves the instrument as it was.
    float v = 0;
    if (!Number(value, &v) || v < f.lo || v > f.hi) return false;
    *f.slot = v;
    return true;
  }
  return false;
}

int FindInstrument(const Song& song, const std::string& name) {
  for (size_t i = 0; i < song.instruments.size(); ++i)
    if (song.instruments[i].name == name) return static_cast<int>(i);
  return -1;
}

int FindSection(const Song& song, const std::string& name) {
  for (size_t i = 0; i < song.sections.size(); ++i)
    if (song.sections[i].name == name) return static_cast<int>(i);
  return -1;
}

// Appends pattern tokens; false with a message for a token that is not a step.
bool AddSteps(const Song& song, const std::vector<std::string>& tokens, size_t from, Pattern* pattern,
              std::string* what) {
  const Kind kind = song.instruments[pattern->instrument].kind;
  // Drop and wind count as pitched: their renderers work from the note's frequency.
  const bool pitched = kind != Kind::Kick && kind != Kind::Snare && kind != Kind::Clap && kind != Kind::Hat;
  for (size_t i = from; i < tokens.size(); ++i) {
    std::string token = tokens[i];
    if (token == "|") continue;
    if (token == ".") {
      ++pattern->steps;
      continue;
    }
    // A dash lengthens the last hit when that hit reaches up to this step; after a '.' it is one
    // more silent step. The hit may come from an earlier line, so a note can be held across a '+'
    // line.
    if (token == "-") {
      if (!pattern->hits.empty() && pattern->hits.back().step + pattern->hits.back().length == pattern->steps)
        ++pattern->hits.back().length;
      ++pattern->steps;
      continue;
    }
    PatternHit hit;
    hit.step = pattern->steps;
    if (token == "x" || token == "X" || token == "o") {
      if (pitched) {
        *what = "'" + token + "' is a drum hit, but this instrument plays notes";
        return false;
      }
      hit.velocity = token == "X" ? 1.0f : token == "x" ? 0.75f : 0.45f;
    } else {
      if (token.back() == '!') {
        hit.velocity = 1.0f;
        token.pop_back();
      }
      std::stringstream chord(token);
      std::string name;
      while (std::getline(chord, name, '+')) {
        int midi = NoteNumber(name);
        if (midi < 0) {
          *what = "'" + tokens[i] + "' is not a step (. - x X o or notes like C4, F#3+A3, G4!)";
          return false;
        }
        hit.midi.push_back(midi);
      }
      // Checked after the names are parsed, so a drum line with a valid note gets this message and
      // a misspelt token gets the one above.
      if (!pitched) {
        *what = "'" + tokens[i] + "' is a note, but this instrument is a drum (x X o)";
        return false;
      }
    }
    pattern->hits.push_back(hit);
    ++pattern->steps;
  }
  return true;
}

// The statements of a score. Each handler gets the line's words (the keyword first, at least as
// many as its row asks for) and returns false with *what set.
struct Statement {
  const char* keyword;
  size_t leastWords;
  bool (*handle)(const std::vector<std::string>& w, Song* song, std::string* lastPattern,
                 std::string* what);
};

bool Title(const std::vector<std::string>& w, Song* song, std::string*, std::string*) {
  song->title = w[1];
  for (size_t i = 2; i < w.size(); ++i) song->title += " " + w[i];
  return true;
}

bool Tempo(const std::vector<std::string>& w, Song* song, std::string*, std::string* what) {
  // At 44.1 kHz a minute has 2646000 samples: 120 divides it into beats of 22050, while 110 leaves
  // a remainder and is refused.
  if (Whole(w[1], 40, 300, &song->bpm) && (kSampleRate * 60) % song->bpm == 0) return true;
  *what = "tempo must give whole samples per beat (e.g. 100 120 144 150 180)";
  return false;
}

bool Meter(const std::vector<std::string>& w, Song* song, std::string*, std::string* what) {
  if (Whole(w[1], 1, 16, &song->beatsPerBar) && Whole(w[2], 1, 8, &song->stepsPerBeat)) return true;
  *what = "meter takes beats per bar (1-16) and steps per beat (1-8)";
  return false;
}

// reverb ROOM DAMPING and echo BEATS FEEDBACK.
bool Space(const std::vector<std::string>& w, Song* song, std::string*, std::string* what) {
  // Both keywords share the number checks, and neither field is written until both values have
  // passed.
  const bool reverb = w[0] == "reverb";
  float a = 0, b = 0;
  if (!Number(w[1], &a) || !Number(w[2], &b) || a < 0 || b < 0 || b > 0.9f || a > 16) {
    *what = reverb ? "reverb takes room 0-1 and damping 0-0.9" : "echo takes beats and feedback 0-0.9";
    return false;
  }
  if (reverb) {
    song->reverbRoom = std::fmin(a, 1.0f);
    song->reverbDamp = b;
  } else {
    // Kept in beats, so the delay follows the tempo: 0.75 beats at 120 bpm is cut to 16537
    // samples. Zero beats turns the echo off in the mix.
    song->echoBeats = a;
    song->echoFeedback = b;
  }
  return true;
}

bool Inst(const std::vector<std::string>& w, Song* song, std::string*, std::string* what) {
  if (FindInstrument(*song, w[1]) >= 0) {
    *what = "instrument '" + w[1] + "' defined twice";
    return false;
  }
  Instrument inst;
  inst.name = w[1];
  bool known = false;
  for (const KindName& k : kKinds)
    if (w[2] == k.name) inst.kind = k.kind, known = true;
  if (!known) {
    *what = "unknown instrument kind '" + w[2] + "'";
    return false;
  }
  for (size_t i = 3; i < w.size(); ++i) {
    size_t eq = w[i].find('=');
    if (eq == std::string::npos || !SetParam(&inst, w[i].substr(0, eq), w[i].substr(eq + 1))) {
      *what = "bad instrument setting '" + w[i] + "'";
      return false;
    }
  }
  song->instruments.push_back(inst);
  return true;
}

bool Pat(const std::vector<std::string>& w, Song* song, std::string* lastPattern, std::string* what) {
  int inst = FindInstrument(*song, w[2]);
  if (inst < 0 || song->patterns.count(w[1])) {
    *what = inst < 0 ? "unknown instrument '" + w[2] + "'" : "pattern '" + w[1] + "' defined twice";
    return false;
  }
  Pattern& pattern = song->patterns[w[1]];
  pattern.instrument = inst;
  *lastPattern = w[1];
  return AddSteps(*song, w, 3, &pattern, what);
}

// '+' goes on with the pattern the last 'pat' line started.
bool MoreSteps(const std::vector<std::string>& w, Song* song, std::string* lastPattern,
               std::string* what) {
  if (lastPattern->empty()) {
    *what = "'+' continues a pattern, but none was started";
    return false;
  }
  return AddSteps(*song, w, 1, &song->patterns[*lastPattern], what);
}

bool SectionLine(const std::vector<std::string>& w, Song* song, std::string*, std::string* what) {
  Section section;
  section.name = w[1];
  if (FindSection(*song, w[1]) >= 0 || !Whole(w[2], 1, 256, &section.bars)) {
    *what = "section needs a new name and 1-256 bars";
    return false;
  }
  for (size_t i = 3; i < w.size(); ++i) {
    if (w[i] == ":") continue;
    Part part;
    // 'bass@-12' plays the pattern bass an octave down. Without '@', find gives npos and substr
    // takes the whole word.
    size_t at = w[i].find('@');
    part.pattern = w[i].substr(0, at);
    if (!song->patterns.count(part.pattern) ||
        (at != std::string::npos && !Whole(w[i].substr(at + 1), -24, 24, &part.transpose))) {
      *what = "unknown pattern or bad transposition '" + w[i] + "'";
      return false;
    }
    section.parts.push_back(part);
  }
  song->sections.push_back(section);
  return true;
}

// form SECTION... and preview SECTION...
bool SectionList(const std::vector<std::string>& w, Song* song, std::string*, std::string* what) {
  // Adds to the list, so several lines with the same keyword join up, and a section may appear
  // more than once.
  for (size_t i = 1; i < w.size(); ++i) {
    int s = FindSection(*song, w[i]);
    if (s < 0) {
      *what = "unknown section '" + w[i] + "'";
      return false;
    }
    (w[0] == "form" ? song->form : song->preview).push_back(s);
  }
  return true;
}

bool ChartLine(const std::vector<std::string>& w, Song* song, std::string*, std::string* what) {
  if (w[1] == "gap") {
    if (Whole(w[2], 6, 600, &song->chartGap)) return true;
    *what = "chart gap is 6-600 frames";
    return false;
  }
  if (w[1] != "arrows" && w[1] != "keys") {
    *what = "chart takes 'arrows', 'keys' or 'gap'";
    return false;
  }
  for (size_t i = 2; i < w.size(); ++i) {
    int inst = FindInstrument(*song, w[i]);
    if (inst < 0) {
      *what = "unknown instrument '" + w[i] + "'";
      return false;
    }
    (w[1] == "arrows" ? song->arrowLayer : song->keyLayer).push_back(inst);
  }
  return true;
}

// The word counts include the keyword. 'pat' needs no steps, as they may follow on '+' lines;
// 'form' and 'preview' may stand alone and then add nothing.
const Statement kStatements[] = {
    {"title", 2, Title},       {"tempo", 2, Tempo},     {"meter", 3, Meter},
    {"reverb", 3, Space},      {"echo", 3, Space},      {"inst", 3, Inst},
    {"pat", 3, Pat},           {"+", 1, MoreSteps},     {"section", 3, SectionLine},
    {"form", 1, SectionList},  {"preview", 1, SectionList}, {"chart", 3, ChartLine},
};

// Handles one line; false with *what set.
bool ParseLine(const std::vector<std::string>& w, Song* song, std::string* lastPattern, std::string* what) {
  for (const Statement& statement : kStatements) {
    if (w[0] != statement.keyword) continue;
    if (w.size() < statement.leastWords) {
      *what = "'" + w[0] + "' needs more values";
      return false;
    }
    return statement.handle(w, song, lastPattern, what);
  }
  *what = "unknown line '" + w[0] + "'";
  return false;
}

}  // namespace

// Equal temperament from A4, number 69, at 440 Hz; 12 more doubles it, so 81 gives 880 Hz.
float MidiHz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

bool ParseScore(const std::string& text, Song* song, std::string* error) {
  std::istringstream in(text);
  std::string line, lastPattern;
  for (int number = 1; std::getline(in, line); ++number) {
    // A comment is a word that starts with '#'; sharps inside note names are not comments.
    for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
      if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
        line.erase(at);
        break;
      }
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Blank and comment lines stop here, so ParseLine can rely on w[0].
    if (w.empty()) continue;
    std::string what;
    if (!ParseLine(w, song, &lastPattern, &what)) {
      *error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  // A pattern that is not a whole number of bars (or a whole part of one) is a typing slip
  // that would drift against the bar lines.
  const int barSteps = song->beatsPerBar * song->stepsPerBeat;
  // Done after the last line because '+' lines and a later 'meter' can still change the result.
  // With 16 steps to a bar, 8 and 32 pass and 12 fails.
  for (const auto& [name, pattern] : song->patterns) {
    if (pattern.steps == 0 || (pattern.steps % barSteps != 0 && barSteps % pattern.steps != 0)) {
      *error = "pattern '" + name + "' has " + std::to_string(pattern.steps) + " steps, not whole bars of " +
               std::to_string(barSteps);
      return false;
    }
  }
  if (song->form.empty()) {
    *error = "the score has no form";
    return false;
  }
  return true;
}

// The notes come section by section and, within one, part by part, so they are not sorted by time.
std::vector<Note> Arrange(const Song& song, const std::vector<int>& sections, int64_t* steps) {
  std::vector<Note> notes;
  int64_t start = 0;
  const int barSteps = song.beatsPerBar * song.stepsPerBeat;
  for (int index : sections) {
    const Section& section = song.sections[index];
    const int64_t length = static_cast<int64_t>(section.bars) * barSteps;
    for (const Part& part : section.parts) {
      const Pattern& pattern = song.patterns.at(part.pattern);
      // A pattern with no steps would never advance the loop below.
      if (pattern.steps == 0) continue;
      // In a section of 32 steps, a pattern of 16 starts at 0 and 16; a pattern of 64 is cut after
      // 32.
      for (int64_t base = 0; base < length; base += pattern.steps) {
        for (const PatternHit& hit : pattern.hits) {
          // AddSteps stores hits in rising step order, so the rest lie past the section's end too.
          if (base + hit.step >= length) break;
          const Instrument& inst = song.instruments[pattern.instrument];
          Note note;
          note.instrument = pattern.instrument;
          note.step = start + base + hit.step;
          // A held note stops at the section's end: in a section of 16 steps, a hit at 14 with
          // length 4 gets 2.
          note.length = static_cast<int>(std::min<int64_t>(hit.length, length - base - hit.step));
          note.velocity = hit.velocity;
          // A drum hit has no pitches; it gives one note that keeps Note's default midi and takes
          // no transposition.
          if (hit.midi.empty()) notes.push_back(note);
          for (int midi : hit.midi) {
            note.midi = midi + part.transpose + 12 * inst.octave;
            notes.push_back(note);
          }
        }
      }
    }
    start += length;
  }
  *steps = start;
  return notes;
}

int64_t StepSample(const Song& song, int64_t step) {
  // Worked out from the whole step count, so rounding down does not add up: at 120 bpm and 4 steps
  // per beat a step is 5512.5 samples, step 1 is at 5512 and step 2 at 11025.
  return step * (kSampleRate * 60LL) / (static_cast<int64_t>(song.bpm) * song.stepsPerBeat);
}

int32_t StepFrame(const Song& song, int64_t step) {
  const int64_t den = static_cast<int64_t>(song.bpm) * song.stepsPerBeat;
  // 60 frames a second make 3600 a minute. Adding half the divisor rounds to the nearest frame,
  // halves up: at 120 bpm and 4 steps per beat, step 1 is 7.5 frames and gives 8, step 2 gives 15.
  return static_cast<int32_t>((step * 3600 * 2 + den) / (2 * den));
}

}  // namespace music
