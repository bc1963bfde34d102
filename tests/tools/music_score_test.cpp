// The scores: tempo, patterns and sections read, errors named by line, steps on whole samples.
#include <gtest/gtest.h>

#include <string>

#include "music_fixture.h"
#include "score.h"

namespace {

using music::Song;

TEST(Score, ReadsTempoPatternsAndSections) {
  Song song = MustParse(kSmallScore);
  EXPECT_EQ(song.title, "Test");
  EXPECT_EQ(song.bpm, 120);
  ASSERT_EQ(song.instruments.size(), 6u);
  EXPECT_EQ(song.patterns.at("m").steps, 32);  // the '+' line continues the pattern
  int64_t steps = 0;
  std::vector<music::Note> notes = music::Arrange(song, song.form, &steps);
  EXPECT_EQ(steps, 3 * 16);
  // The hold marks lengthen notes; the accent sets full velocity; chords give one note per pitch.
  auto find = [&](int instrument, int64_t step, int midi) {
    for (const music::Note& n : notes)
      if (n.instrument == instrument && n.step == step && n.midi == midi) return n;
    ADD_FAILURE() << "no note " << instrument << " " << step << " " << midi;
    return music::Note();
  };
  EXPECT_EQ(find(5, 0, 76).length, 4);
  EXPECT_EQ(find(5, 16, 80).length, 12);
  EXPECT_FLOAT_EQ(find(5, 16, 80).velocity, 1.0f);
  EXPECT_FLOAT_EQ(find(5, 6, 78).velocity, 0.8f);
  EXPECT_EQ(find(2, 0, 57).length, 16);
  EXPECT_EQ(find(2, 0, 64).length, 16);
  // Section b transposes the pad down two semitones, and patterns repeat to fill a section.
  EXPECT_EQ(find(2, 32, 55).length, 16);
  EXPECT_EQ(find(4, 32 + 14, 73).length, 1);
  // The one-bar kick pattern repeats in the second bar of section a, and stops there.
  int kicks = 0;
  for (const music::Note& n : notes) kicks += n.instrument == 0;
  EXPECT_EQ(kicks, 2 * 5);
}

TEST(Score, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"tempo 130\n", "line 1: tempo must give whole samples per beat"},
      {"inst a kick\ninst a snare\n", "line 2: instrument 'a' defined twice"},
      {"inst a horn\n", "line 1: unknown instrument kind 'horn'"},
      {"inst a synth gain=9\n", "line 1: bad instrument setting 'gain=9'"},
      {"inst a synth\npat p a C4 H4\n", "line 2: 'H4' is not a step"},
      {"pat p nobody x\n", "line 1: unknown instrument 'nobody'"},
      {"inst a pluck\npat p a C4 x\n", "line 2: 'x' is a drum hit, but this instrument plays notes"},
      {"inst a snare\npat p a x C4\n", "line 2: 'C4' is a note, but this instrument is a drum"},
      {"+ x\n", "line 1: '+' continues a pattern, but none was started"},
      {"inst a kick\npat p a x\nsection s 2 : q\n", "line 3: unknown pattern or bad transposition 'q'"},
      {"form nowhere\n", "line 1: unknown section 'nowhere'"},
      {"chart gap 5\n", "line 1: chart gap is 6-600 frames"},
      {"inst a kick\npat p a x . .\nsection s 1 p\nform s\n", "pattern 'p' has 3 steps, not whole bars of 16"},
      {"inst a kick\n", "the score has no form"},
      {"jump\n", "line 1: unknown line 'jump'"},
  };
  for (const Case& c : cases) {
    Song song;
    std::string error;
    EXPECT_FALSE(music::ParseScore(c.text, &song, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
}

TEST(Score, StepsLandOnWholeSamplesAndNearestFrames) {
  Song song;
  song.stepsPerBeat = 4;
  struct Case {
    int bpm;
    int64_t step, sample;
    int32_t frame;
  };
  const Case cases[] = {
      {150, 4, 17640, 24}, {180, 4, 14700, 20}, {144, 4, 18375, 25}, {144, 1, 4593, 6},  // 6.25 frames
      {144, 2, 9187, 13},  // 12.5 frames rounds up
      {100, 4, 26460, 36}, {120, 4, 22050, 30}, {120, 400, 2205000, 3000},
  };
  for (const Case& c : cases) {
    song.bpm = c.bpm;
    EXPECT_EQ(music::StepSample(song, c.step), c.sample) << c.bpm << " " << c.step;
    EXPECT_EQ(music::StepFrame(song, c.step), c.frame) << c.bpm << " " << c.step;
  }
}

}  // namespace
