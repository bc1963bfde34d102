// The picture parameters read from content/art/style.txt: colours and texts.
#pragma once

#include <string>

#include "raster.h"

namespace art {

struct ArtStyle {
  Rgba ink;          // the dark outline that keeps shapes readable on the green backdrop
  Rgba plate;        // dark glass behind title and level pictures
  Rgba neon;         // the main glowing rim colour
  Rgba accent;       // the second rim colour
  Rgba arrowSet;     // notes and effects of the arrow keys
  Rgba secondSet;    // notes and effects of W, S, A, D
  Rgba good;         // the Good effect
  Rgba digitTop;     // digits, top of their gradient
  Rgba digitBottom;  // digits, bottom of their gradient
  Rgba panelTop;     // song title panel, top of its light glass
  Rgba panelBottom;  // song title panel, bottom
  Rgba grade[10];    // rank cells: 0 no grade, 1-9 rising
  std::string titleWord, titleTagline;
  std::string levelName[2], levelKeys[2];
  std::string labels[3];  // result rows: best score, score, grade
};

// Reads `key = value` lines (a line starting with # is a comment); every key must appear once,
// colours as #RRGGBB. False with *error naming the line on any fault.
bool LoadArtStyle(const std::string& path, ArtStyle* style, std::string* error);

}  // namespace art
