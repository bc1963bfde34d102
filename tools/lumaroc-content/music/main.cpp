// lumaroc-music: renders the music and the text charts from the scores, for listening and for
// refreshing content/charts after a score changes.
#include <cstdio>
#include <string>

#include "music.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: lumaroc-music SCOREDIR MUSICDIR CHARTDIR [SCODIR]\n");
    return 2;
  }
  std::string report, error;
  bool ok = music::RenderMusicContent(argv[1], argv[2], argv[3], &report, &error) &&
            (argc == 4 || music::CompileCharts(argv[3], argv[4], &error));
  std::fputs(report.c_str(), stdout);
  if (!ok) {
    std::fprintf(stderr, "lumaroc-music: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
