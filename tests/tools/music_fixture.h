// What the music tests share: a small score with everything that rings on, and its parse.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "score.h"

inline music::Song MustParse(const std::string& text) {
  music::Song song;
  std::string error;
  EXPECT_TRUE(music::ParseScore(text, &song, &error)) << error;
  return song;
}

// A small song with everything that rings on: a long pad, plucks, FM bells, noise drums, delay
// and reverb, so a loop's seam has tails to carry over.
inline const char* const kSmallScore = R"(
title Test # a comment
tempo 120
meter 4 4
reverb 0.9 0.2
echo 0.75 0.5
inst kick kick gain=0.9
inst hat hat gain=0.2 decay=0.2 verb=0.5
inst pad pad gain=0.3 attack=0.2 release=1.5 verb=0.8 echo=0.5
inst bell fm ratio=3.5 index=2 decay=2 gain=0.3 verb=0.6 echo=0.6
inst str pluck gain=0.3 decay=1.5 echo=0.5
inst lead synth wave=square gain=0.2 cutoff=2000 sweep=2 drive=3 echo=0.4
pat k kick X . . . x . . . X . . . x . x .
pat h hat . . x . . . x . . . x . . . x .
pat p pad A3+C#4+E4 - - - - - - - - - - - - - - - | D4+F#4+A4 - - - - - - - - - - - - - - -
pat b bell . . . . . . . . . . . . . . E6 - | . . . . . . . . . . . . . . A5 -
pat s str A3 . E4 . A4 . E4 . A3 . E4 . A4 . C#5 .
pat m lead E5 - - - . . F#5 . . . . . . . . .
+          G#5! - - - - - - - - - - - A5 - - -
section a 2 : k h p b s m
section b 1 : p@-2 s
form a b
preview a
chart arrows kick
chart keys lead
chart gap 10
)";
