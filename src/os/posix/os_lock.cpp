/*
 * Keeps a recursive mutex inside the object's own bytes, so a thread that holds the lock may enter
 * again without blocking, and must leave as many times as it entered.
 */
#include "os/os_lock.h"

#include <mutex>
#include <new>

namespace {
std::recursive_mutex& MutexIn(unsigned char* storage) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(storage));
}
}  // namespace

static_assert(sizeof(std::recursive_mutex) <= 64 && alignof(std::recursive_mutex) <= 16,
              "the lock's storage must hold a recursive mutex");

OsCriticalSection::OsCriticalSection() { new (storage_) std::recursive_mutex(); }
OsCriticalSection::~OsCriticalSection() { MutexIn(storage_).~recursive_mutex(); }
void OsCriticalSection::Enter() { MutexIn(storage_).lock(); }
void OsCriticalSection::Leave() { MutexIn(storage_).unlock(); }
