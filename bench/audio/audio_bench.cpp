// The SDL host's audio output under Xvfb: the buffer the device opened with, as latency, and the
// drift between the frame clock and the audio clock over a whole play of one song: the frames
// the play ran while its music sounded against the music's length in samples.
// Without a sound card SDL's dummy driver stands in: its clock is a sleep per buffer, so the
// drift is also given against the wall clock, which a real device's clock keeps to closely.
// Usage: audio-bench GAME_FOLDER CONTENT_LOAD_FOLDER SONG
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_report.h"
#include "core/game_state.h"
#include "driven_host.h"
#include "platform/sdl/sdl_host.h"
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

// Picks SDL's dummy audio driver when no real one can start here.
void UseDummyAudioWithoutADevice() {
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 256;
  SDL_AudioDeviceID device = 0;
  if (SDL_Init(SDL_INIT_AUDIO) == 0) device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_Quit();
  if (device == 0) setenv("SDL_AUDIODRIVER", "dummy", 0);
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
  UseDummyAudioWithoutADevice();
  MenuDriver driver({{song, 1}});
  DrivenHost host(SdlHost(), &driver);
  int musicStart = -1, musicEnd = -1;
  double startMs = 0, endMs = 0;
  SdlAudioOutput output{0, 0, ""};
  host.presented = [&](int frame) {
    if (frame == 0) output = SdlAudioOutputOf();
    // The frame that starts the music leaves musicFrame at 1; the one that sees it end puts it
    // back at rest.
    if (musicStart < 0 && gameState.currentScene == ScenePlay && gameState.play.musicFrame == 1) {
      musicStart = frame;
      startMs = WallMs();
    } else if (musicStart >= 0 && musicEnd < 0 && gameState.play.musicFrame < 0) {
      musicEnd = frame;
      endMs = WallMs();
    }
  };
  host.stop = [&](int) { return driver.Finished(); };
  SelectHost(&host);
  const int exitCode = RunGame();
  RemoveGameFolder(folder);
  if (exitCode != 0 || musicEnd < 0) {
    std::fprintf(stderr, "lumaroc-audio-bench: the play did not run to its end\n");
    return 1;
  }
  const std::string driverName = output.rate > 0 ? output.driver : "no device";
  BenchRow("audio: output buffer (" + driverName + " driver, " +
               std::to_string(output.bufferFrames) + " frames)",
           output.rate > 0 ? 1000.0 * output.bufferFrames / output.rate : 0, "ms", "at most 12");
  const double seconds = static_cast<double>(samples) / 44100.0;
  const int framesCounted = musicEnd - musicStart;
  char figure[160];
  std::snprintf(figure, sizeof figure,
                "audio: drift, frames counted against samples played, song %d (%.1f s, %s driver)",
                song, seconds, driverName.c_str());
  BenchRow(figure, framesCounted - seconds * 60.0, "frames", "at most 1");
  std::snprintf(figure, sizeof figure,
                "audio: drift, frames counted against the wall clock over the same song");
  BenchRow(figure, framesCounted - (endMs - startMs) * 60.0 / 1000.0, "frames", "at most 1");
  return 0;
}
