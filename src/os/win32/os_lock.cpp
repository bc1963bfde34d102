/*
 * Keeps a Windows critical section inside the lock object's own bytes, set up by the constructor
 * and deleted by the destructor; a thread that enters twice must leave twice.
 */
#include "os/os_lock.h"

#include <windows.h>

namespace {
CRITICAL_SECTION* SectionIn(unsigned char* storage) {
  return reinterpret_cast<CRITICAL_SECTION*>(storage);
}
}  // namespace

static_assert(sizeof(CRITICAL_SECTION) <= 64 && alignof(CRITICAL_SECTION) <= 16,
              "the lock's storage must hold a critical section");

OsCriticalSection::OsCriticalSection() { InitializeCriticalSection(SectionIn(storage_)); }
OsCriticalSection::~OsCriticalSection() { DeleteCriticalSection(SectionIn(storage_)); }
void OsCriticalSection::Enter() { EnterCriticalSection(SectionIn(storage_)); }
void OsCriticalSection::Leave() { LeaveCriticalSection(SectionIn(storage_)); }
