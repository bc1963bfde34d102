/*
 * Hands plays from the calling thread to a worker through a queue guarded by lock_; changed_ wakes
 * the worker for new plays or the end, and wakes Wait when a play is done. The worker starts with
 * the first queued play.
 */
#include "library/play_saver.h"

#include <system_error>

#include "os/os_process.h"
#include "platform/background_work.h"

PlaySaver::~PlaySaver() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PlaySaver::Save(PlayRecord record) {
  if (BackgroundWorkInline()) {
    save_(record);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    waiting_.push_back(std::move(record));
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        // No thread to spare: the play is saved here.
        PlayRecord here = std::move(waiting_.back());
        waiting_.pop_back();
        save_(here);
        return;
      }
    }
  }
  changed_.notify_all();
}

void PlaySaver::Wait() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return waiting_.empty() && !saving_; });
}

void PlaySaver::Run() {
  OsLowerThreadPriority();
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return !waiting_.empty() || ending_; });
    // The queue is tested before ending_, so plays still waiting at destruction are saved first.
    if (waiting_.empty()) return;  // ending, and nothing left to save
    PlayRecord record = std::move(waiting_.front());
    waiting_.pop_front();
    // Set under the same lock as the pop, so Wait cannot take an empty queue for a finished save.
    saving_ = true;
    hold.unlock();
    save_(record);
    hold.lock();
    saving_ = false;
    changed_.notify_all();
  }
}
