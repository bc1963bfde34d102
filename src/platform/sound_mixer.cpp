// The mixer: sums the playing sounds for the audio device, moving each one's cursor on.
#include <algorithm>
#include <cmath>

#include "platform/kit_internal.h"
#include "platform/sound_table.h"

void MixSound(int16_t* out, int frames) {
  constexpr int kChunk = 256;
  float sum[kChunk * 2];
  std::lock_guard<std::mutex> hold(soundTable.lock);
  for (int done = 0; done < frames; done += kChunk) {
    const int chunk = std::min(kChunk, frames - done);
    std::fill(sum, sum + chunk * 2, 0.0f);
    for (Sound& sound : soundTable.sounds) {
      if (!sound.live || !sound.playing) continue;  // a silent sound still advances
      // Frames the decoder has not reached yet sound as silence and still pass, so that the
      // sound keeps its time.
      const int64_t ready = sound.samples->ready.load(std::memory_order_acquire);
      std::lock_guard<std::mutex> blocksHeld(sound.samples->blockLock);
      for (int i = 0; i < chunk; ++i) {
        if (sound.cursor >= sound.samples->frames) {
          if (!sound.looping) break;
          sound.cursor = 0;
        }
        const int16_t* frame =
            sound.cursor < ready ? sound.samples->FrameAt(sound.cursor) : nullptr;
        if (frame != nullptr) {
          sum[i * 2] += frame[0] * sound.gain;
          sum[i * 2 + 1] += frame[1] * sound.gain;
        }
        ++sound.cursor;
      }
      sound.samples->reached = sound.cursor;
    }
    for (int i = 0; i < chunk * 2; ++i)
      out[done * 2 + i] = static_cast<int16_t>(std::clamp<long>(std::lrintf(sum[i]), -32768, 32767));
  }
}
