// The preview cutter: one thread of its own takes the previews asked for in turn, and a preview
// released before its turn, or while it is cut, is dropped without being finished.
#include "platform/preview_cutter.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "os/os_process.h"
#include "platform/background_work.h"
#include "platform/sound_decoder.h"

namespace {

// Frames asked of the source at a time. The cancel flag is looked at between pieces, so a
// cancelled cut decodes at most one more piece, about 93 ms of sound at 44100 Hz.
constexpr int64_t kPiece = 4096;

// Multiplies before it divides, in 64 bits, so short times keep their frames: 20 ms gives 882.
int64_t FramesOfMs(int64_t ms) { return ms * kMixRate / 1000; }

// Reads past the source's first `count` frames; false at the sound's end, damage or cancel.
bool Skip(SoundSource& source, int64_t count, const std::atomic<bool>& cancel) {
  std::vector<int16_t> scratch(static_cast<size_t>(kPiece) * 2);
  while (count > 0) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    // The last read asks only for what is left of count, so the source then stands exactly at the
    // first frame wanted.
    const int64_t got = source.DecodeNext(scratch.data(), std::min(kPiece, count));
    // An end of the sound fails here as damage does: the span would start past it.
    if (got <= 0) return false;
    count -= got;
  }
  return true;
}

// Linear fades, as the content maker cuts the built-in previews: the loop's join does not click.
void Fade(std::vector<int16_t>& frames) {
  const int64_t count = static_cast<int64_t>(frames.size() / 2);
  // With each fade at most a quarter of the span, the two never overlap. A 400 ms span has 17640
  // frames: 882 fade in, and 4410 rather than 8820 fade out. Under 4 frames both are 0 and neither
  // loop divides by them.
  const int64_t in = std::min(count / 4, kPreviewFadeIn), out = std::min(count / 4, kPreviewFadeOut);
  const auto scale = [&frames](int64_t frame, float gain) {
    for (size_t channel = 0; channel < 2; ++channel) {
      int16_t& sample = frames[static_cast<size_t>(frame) * 2 + channel];
      sample = static_cast<int16_t>(std::lrintf(sample * gain));
    }
  };
  // The first and the last frame both get gain 0, so the loop joins silence to silence.
  for (int64_t i = 0; i < in; ++i) scale(i, static_cast<float>(i) / in);
  for (int64_t i = 0; i < out; ++i) scale(count - 1 - i, static_cast<float>(i) / out);
}

// Holds its own copy of the path, since the thread may read it after the caller has returned.
struct Job {
  int handle;
  std::filesystem::path path;
  int startMs, lengthMs;
};

// Runs without the lock, as it touches only the job and the cancel flag. Every failure comes back
// as a cut with null samples and the reason in failure.
CutPreview Cut(const Job& job, const std::atomic<bool>& cancel) {
  CutPreview cut;
  cut.handle = job.handle;
  cut.path = job.path;
  std::unique_ptr<SoundSource> source = OpenSoundSource(job.path, cut.failure);
  if (!source) return cut;
  std::vector<int16_t> frames;
  if (!CutPreviewSpan(*source, job.startMs, job.lengthMs, cancel, frames, cut.failure)) return cut;
  source.reset();
  cut.samples = WholeSamples(frames);
  if (!cut.samples) cut.failure = "no memory is left for its preview";
  return cut;
}

// The cutter's state: what is asked, what is being cut and what is done, under one lock.
struct Cutter {
  ~Cutter() { Stop(); }

  // The thread's loop holds the lock except while it cuts, so a request or a release need not wait
  // for a decode.
  void Run() {
    OsLowerThreadPriority();
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      wake.wait(hold, [this] { return stopping || !jobs.empty(); });
      if (stopping) return;
      const Job job = std::move(jobs.front());
      jobs.pop_front();
      // Set under the same hold that took the job off the queue: ForgetPreview finds a job either
      // waiting or being cut, never in between. The flag is cleared for each job, or a cancel
      // meant for the last one would stop this one.
      cutting = job.handle;
      cancel = false;
      hold.unlock();
      CutPreview cut = Cut(job, cancel);
      hold.lock();
      cutting = -1;
      // Looked at with the lock held again, so a release that came just after the decoding ended
      // still drops the cut.
      if (!cancel) done.push_back(std::move(cut));
    }
  }

  // The first lock ends before the join, because the thread needs it to leave its loop. Clearing
  // stopping afterwards lets a later request start a new thread.
  void Stop() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
      cancel = true;
      jobs.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> hold(lock);
    done.clear();
    stopping = false;
  }

  std::mutex lock;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::deque<CutPreview> done;
  int cutting = -1;               // the sound whose preview the thread is cutting
  std::atomic<bool> cancel{false};  // stops that cut
  bool stopping = false;
  std::thread thread;
};
Cutter cutter;

}  // namespace

bool CutPreviewSpan(SoundSource& source, int startMs, int lengthMs, const std::atomic<bool>& cancel,
                    std::vector<int16_t>& frames, const char*& failure) {
  frames.clear();
  const int64_t total = source.Frames();  // -1: the sound does not tell, and is cut from its start
  int64_t start = FramesOfMs(std::max(startMs, 0)), length = FramesOfMs(lengthMs);
  // A sound of unknown length cannot be checked here; a start past its end fails in Skip.
  if (lengthMs <= 0 || (total >= 0 && start >= total)) {
    // A 200 s sound starts at 80 s; a 10 s one starts at 4 s, and the clamp below leaves it 6 s
    // instead of 12.
    start = total > 0 ? total * kDefaultPreviewPermille / 1000 : 0;
    length = FramesOfMs(kDefaultPreviewMs);
  }
  length = std::min(length, int64_t{kMaxSoundSeconds} * kMixRate);
  if (total >= 0) length = std::min(length, total - start);
  // Set beforehand because Skip tells only that it failed, not why.
  failure = "its sound cannot be decoded up to its preview";
  if (!Skip(source, start, cancel)) return false;
  while (static_cast<int64_t>(frames.size() / 2) < length) {
    if (cancel.load(std::memory_order_relaxed)) return false;
    const size_t at = frames.size();
    const int64_t want = std::min(kPiece, length - static_cast<int64_t>(at / 2));
    // Room for a whole piece is made first, then cut back to the frames that really came.
    frames.resize(at + static_cast<size_t>(want) * 2);
    const int64_t got = source.DecodeNext(frames.data() + at, want);
    if (got < 0) {
      failure = "its sound cannot be decoded";
      return false;
    }
    frames.resize(at + static_cast<size_t>(got) * 2);
    if (got == 0) break;
  }
  if (frames.empty()) {
    failure = "its preview holds no sound";
    return false;
  }
  Fade(frames);
  failure = nullptr;
  return true;
}

void CutPreviewLater(int handle, const std::filesystem::path& path, int startMs, int lengthMs) {
  Job job{handle, path, startMs, lengthMs};
  if (!BackgroundWorkInline()) {
    std::lock_guard<std::mutex> hold(cutter.lock);
    bool running = cutter.thread.joinable();
    if (!running) {
      try {
        // The new thread waits in Run for the lock held here, so it finds the job already queued.
        cutter.thread = std::thread([] { cutter.Run(); });
        running = true;
      } catch (const std::system_error&) {
        // No thread to spare: the preview is cut here.
      }
    }
    if (running) {
      cutter.jobs.push_back(std::move(job));
      cutter.wake.notify_one();
      return;
    }
  }
  const std::atomic<bool> never{false};
  // The lock is free again by here and the job was not moved from, whichever way led to cutting on
  // the caller's thread.
  CutPreview cut = Cut(job, never);
  std::lock_guard<std::mutex> hold(cutter.lock);
  cutter.done.push_back(std::move(cut));
}

bool TakeCutPreview(CutPreview& cut) {
  std::lock_guard<std::mutex> hold(cutter.lock);
  if (cutter.done.empty()) return false;
  cut = std::move(cutter.done.front());
  cutter.done.pop_front();
  return true;
}

void ForgetPreview(int handle) {
  std::deque<CutPreview> dropped;  // freed after the lock is let go
  std::lock_guard<std::mutex> hold(cutter.lock);
  cutter.jobs.erase(std::remove_if(cutter.jobs.begin(), cutter.jobs.end(),
                                   [handle](const Job& job) { return job.handle == handle; }),
                    cutter.jobs.end());
  // Only raises the flag and does not wait: the thread drops the cut itself.
  if (cutter.cutting == handle) cutter.cancel = true;
  for (auto it = cutter.done.begin(); it != cutter.done.end();) {
    if (it->handle != handle) {
      ++it;
      continue;
    }
    dropped.push_back(std::move(*it));
    it = cutter.done.erase(it);
  }
}

void EndPreviewCutter() { cutter.Stop(); }
