// Finished plays saved on a thread of their own, one after another in the order given, so that
// no frame waits for the disk; with the kit's background work inline each is saved at once, on
// the thread that gives it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "library/play_store.h"

class PlaySaver {
 public:
  explicit PlaySaver(std::function<void(PlayRecord&)> save) : save_(std::move(save)) {}
  ~PlaySaver();  // saves every play still waiting, then ends its thread
  PlaySaver(const PlaySaver&) = delete;
  PlaySaver& operator=(const PlaySaver&) = delete;

  void Save(PlayRecord record);
  // Returns once every play given so far is saved.
  void Wait();

 private:
  void Run();

  std::function<void(PlayRecord&)> save_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<PlayRecord> waiting_;
  bool saving_ = false;  // the thread holds a play taken from waiting_
  bool ending_ = false;
  std::thread thread_;
};
