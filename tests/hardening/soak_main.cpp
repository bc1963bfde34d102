// hardening_soak [PLAYS [CONTENT_DIR]]: the soak at full length (500 plays by default) on the
// small content set, or on a copy of CONTENT_DIR (a build's content/load); prints the figures
// after play 1, every 50th play and the last one, and the time taken.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_content.h"
#include "soak.h"
#include "test_support.h"

int main(int argc, char** argv) {
  const int plays = argc > 1 ? std::atoi(argv[1]) : 500;
  if (plays < 1) {
    std::fprintf(stderr, "lumaroc-soak: the number of plays must be at least 1\n");
    return 2;
  }
  TempDir dir;
  if (argc > 2) {
    std::error_code error;
    std::filesystem::copy(argv[2], dir / "load", std::filesystem::copy_options::recursive, error);
    if (error) {
      std::fprintf(stderr, "lumaroc-soak: %s: %s\n", argv[2], error.message().c_str());
      return 1;
    }
  } else {
    WriteContentSet(dir.path().string());
  }
  MakeDirs(dir / "data");
  const SoakRun run = RunSoak(dir.path().string(), plays);
  std::printf("play\theap_bytes\trss_bytes\tlive_images\tlive_sounds\n");
  for (const SoakSample& s : run.samples)
    if (s.play == 1 || s.play % 50 == 0 || s.play == plays)
      std::printf("%d\t%zu\t%zu\t%d\t%d\n", s.play, s.heapBytes, s.rssBytes, s.liveImages,
                  s.liveSounds);
  std::printf("plays %zu, exit code %d, %.1f s\n", run.samples.size(), run.exitCode, run.seconds);
  if (run.exitCode != 0 || static_cast<int>(run.samples.size()) != plays) {
    std::fprintf(stderr, "lumaroc-soak: the run ended after %zu of %d plays\n", run.samples.size(),
                 plays);
    return 1;
  }
  return 0;
}
