// Files opened ahead of their load. The game names a file it is about to load; a thread of the
// preparer's own opens it, and the load of that path takes what was opened instead of opening the
// file on its frame. The load answers and reports as it would have: opening never reports.
// Files named while the preparer is held (before the kit starts) wait until it is started. With
// the kit's background work inline, the caller opens each named file there and then.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "os/os_process.h"
#include "platform/background_work.h"

template <typename Opened>
class FilePreparer {
 public:
  // open: the file at path opened as its load would open it, failure included.
  using Open = Opened (*)(const char* path);
  // Beyond most named files, a new name drops the oldest one that is ready and not taken.
  FilePreparer(Open open, size_t most) : open_(open), most_(most) {}
  ~FilePreparer() { Hold(); }

  void Name(const char* path) {
    if (path == nullptr) return;
    std::list<Named> dropped;  // destroyed after the lock is let go
    std::unique_lock<std::mutex> hold(lock_);
    if (Find(path) != named_.end()) return;
    if (named_.size() >= most_) {
      const auto oldest =
          std::find_if(named_.begin(), named_.end(), [](const Named& file) { return file.done; });
      if (oldest == named_.end()) return;  // all still to do: this name goes
      dropped.splice(dropped.end(), named_, oldest);
    }
    named_.emplace_back(path);
    StartThread(hold);
  }

  // What was opened for path, waited for while the thread is at it: true with opened set. False
  // when path was not named, or its turn had not come: it is the caller's to open.
  bool Take(const char* path, Opened& opened) {
    if (path == nullptr) return false;
    std::unique_lock<std::mutex> hold(lock_);
    const auto found = Find(path);
    if (found == named_.end()) return false;
    if (!found->started) {
      named_.erase(found);
      return false;
    }
    finished_.wait(hold, [&] { return found->done; });
    opened = std::move(found->opened);
    named_.erase(found);
    return true;
  }

  // Named, opened, and not yet taken.
  bool Ready(const char* path) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = Find(path);
    return found != named_.end() && found->done;
  }

  // Files may be opened from now on, those already named first.
  void Start() {
    std::unique_lock<std::mutex> hold(lock_);
    held_ = false;
    StartThread(hold);
  }

  // Stops the thread after the file it is at, and drops every file not taken.
  void Drop() {
    std::thread ending;
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      ending.swap(thread_);
    }
    if (ending.joinable()) ending.join();
    std::list<Named> dropped;
    std::lock_guard<std::mutex> hold(lock_);
    dropped.swap(named_);
    stopping_ = false;
  }  // what was dropped goes here, outside the lock

  // Drops every file, and opens none named from now on until started again.
  void Hold() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      held_ = true;
    }
    Drop();
  }

 private:
  struct Named {
    explicit Named(std::string namedPath) : path(std::move(namedPath)) {}
    std::string path;
    bool started = false;  // the thread has taken it up
    bool done = false;
    Opened opened;
  };

  typename std::list<Named>::iterator Find(const char* path) {
    return std::find_if(named_.begin(), named_.end(),
                        [&](const Named& file) { return file.path == path; });
  }

  // The thread for the files named and not yet taken up, or their opening here and now when the
  // background work is inline. The caller holds the lock.
  void StartThread(std::unique_lock<std::mutex>& hold) {
    if (held_ || working_) return;
    if (std::none_of(named_.begin(), named_.end(), [](const Named& file) { return !file.started; }))
      return;
    if (BackgroundWorkInline()) {
      working_ = true;
      OpenNamed(hold);
      return;
    }
    // The thread left its loop under this lock: joining it waits only for its return.
    if (thread_.joinable()) thread_.join();
    try {
      thread_ = std::thread([this] {
        // Its files are wanted frames ahead: the frame loop, and at start-up SDL opening the
        // window with the X server, come first.
        OsLowerThreadPriority();
        std::unique_lock<std::mutex> hold(lock_);
        OpenNamed(hold);
      });
      working_ = true;
    } catch (const std::system_error&) {
      // No thread to spare: the loads open their files themselves.
      named_.remove_if([](const Named& file) { return !file.started; });
    }
  }

  // The named files in turn, until none is left to do, the lock let go while each is opened.
  void OpenNamed(std::unique_lock<std::mutex>& hold) {
    for (;;) {
      const auto next = std::find_if(named_.begin(), named_.end(),
                                     [](const Named& file) { return !file.started; });
      if (next == named_.end() || stopping_) break;
      // A file taken up stays in the list until it is done: a load of it waits for it.
      next->started = true;
      const std::string path = next->path;
      hold.unlock();
      Opened opened = open_(path.c_str());
      hold.lock();
      next->opened = std::move(opened);
      next->done = true;
      finished_.notify_all();
    }
    working_ = false;
  }

  const Open open_;
  const size_t most_;
  std::mutex lock_;
  std::condition_variable finished_;  // a file is opened
  std::list<Named> named_;            // in the order they were named
  std::thread thread_;
  bool working_ = false;  // the thread runs its loop
  bool stopping_ = false;
  bool held_ = true;
};
