// A lock the same thread may take again: a critical section on Windows, a recursive mutex on
// POSIX.
#pragma once

class OsCriticalSection {
 public:
  OsCriticalSection();
  ~OsCriticalSection();
  OsCriticalSection(const OsCriticalSection&) = delete;
  OsCriticalSection& operator=(const OsCriticalSection&) = delete;
  void Enter();  // blocks until this thread holds the lock
  void Leave();  // one Leave per Enter

 private:
  alignas(16) unsigned char storage_[64];  // the system's lock object, made in place
};
