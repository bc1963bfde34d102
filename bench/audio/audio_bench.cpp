// The SDL host's audio output under Xvfb: the buffer the device opened with, as latency, and the
// drift between the frame clock and the audio clock over a whole play of one song: the frames
// the play ran while its music sounded against the music's length in samples.
// Usage: audio-bench GAME_FOLDER CONTENT_LOAD_FOLDER SONG
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_report.h"
#include "driven_host.h"
#include "platform/sdl/sdl_host.h"
#include "play/play_scene.h"
#include "shell/game.h"

namespace {

// Frames of the song's music in the content, or -1.
long long MusicFrames(const std::string& loadFolder, int song) {
  const std::string path = loadFolder + "/music_" + std::to_string(song) + ".ogg";
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return -1;
  const long long frames = ov_pcm_total(&file, -1);
  const vorbis_info* info = ov_info(&file, -1);
  const long rate = info != nullptr ? info->rate : 0;
  ov_clear(&file);
  return rate == 44100 ? frames : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: audio-bench GAME_FOLDER CONTENT_LOAD_FOLDER SONG\n");
    return 2;
  }
  const int song = std::atoi(argv[3]);
  const long long samples = MusicFrames(argv[2], song);
  const std::string folder = MakeGameFolder("load.fds", std::string(argv[1]) + "/load.fds");
  if (samples <= 0 || folder.empty() || chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "lumaroc-audio-bench: no music %d or no game folder\n", song);
    RemoveGameFolder(folder);
    return 1;
  }
  SessionDriver driver({{song, 1}});
  DrivenHost host(SdlHost(), &driver);
  int musicStart = -1, musicEnd = -1;
  double startMs = 0, endMs = 0;
  host.presented = [&](int frame) {
    // The frame that starts the music leaves musicFrame at 1; the one that sees it end puts it
    // back at rest.
    if (musicStart < 0 && currentScene == ScenePlay && playSceneState.musicFrame == 1) {
      musicStart = frame;
      startMs = WallMs();
    } else if (musicStart >= 0 && musicEnd < 0 && playSceneState.musicFrame < 0) {
      musicEnd = frame;
      endMs = WallMs();
    }
  };
  host.stop = [&](int) { return driver.Finished(); };
  SelectHost(&host);
  const int exitCode = RunGame();
  RemoveGameFolder(folder);
  const SdlAudioOutput output = SdlAudioOutputOf();
  if (exitCode != 0 || musicEnd < 0) {
    std::fprintf(stderr, "lumaroc-audio-bench: the play did not run to its end\n");
    return 1;
  }
  const std::string driverName = output.rate > 0 ? output.driver : "no device";
  BenchRow("audio: output buffer (" + driverName + ", " + std::to_string(output.bufferFrames) +
               " frames)",
           output.rate > 0 ? 1000.0 * output.bufferFrames / output.rate : 0, "ms", "at most 12");
  const double audioFrames = static_cast<double>(samples) * 60.0 / 44100.0;
  const double seconds = static_cast<double>(samples) / 44100.0;
  char figure[128];
  std::snprintf(figure, sizeof figure,
                "audio: drift of frame clock against audio clock, song %d (%.1f s)", song, seconds);
  BenchRow(figure, (musicEnd - musicStart) - audioFrames, "frames", "at most 1");
  std::snprintf(figure, sizeof figure, "audio: the song's %.1f s as the wall clock saw it", seconds);
  BenchRow(figure, (endMs - startMs) / 1000.0 - seconds, "s longer", "");
  return 0;
}
