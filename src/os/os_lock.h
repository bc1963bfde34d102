// The stand-in for a Windows critical section: a lock the same thread may take again.
#pragma once

#include <mutex>

class OsCriticalSection {
 public:
  void Enter() { mutex_.lock(); }   // blocks until this thread holds the lock
  void Leave() { mutex_.unlock(); }  // one Leave per Enter

 private:
  std::recursive_mutex mutex_;
};
