// lumaroc-chart library DIR: a songs folder as the game would read it.
#pragma once

#include <string>
#include <vector>

// args: "library" and the folders. Prints each song and its charts on stdout, each problem on
// stderr; 1 when a song is left out, 2 for a bad command line.
int LibraryCommand(const std::vector<std::string>& args);
