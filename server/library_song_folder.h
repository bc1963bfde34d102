// A library play's song as the checker rebuilds it: a songs folder of one pack and one song,
// holding the chart file as it was sent and, in place of the music that is never sent, an empty
// file of the name the chart gives its music (the replay plays silence of the sent length there).
#pragma once

#include <string>

#include "library/library_index.h"
#include "submission.h"

struct LibrarySongFolder {
  std::string songs;   // the songs folder to scan
  ChartFacts chart;    // the chart played, as the library reads the file
};

// Makes `folder`/songs afresh for this chart, and leaves none of the library's databases of an
// earlier check in `folder`/data. False with a one-line reason (a refusal) when the file has no
// playable single chart at the sent position, or names its music by a path outside its folder.
bool MakeLibrarySongFolder(const std::string& folder, const SentLibraryChart& sent,
                           LibrarySongFolder& made, std::string& reason);
