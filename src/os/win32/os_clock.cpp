#include "os/os_clock.h"

#include <windows.h>
#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

int64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

// The fine sleep of the thread that began one: its timer, or the 1 ms period it asked for.
thread_local HANDLE fineTimer = nullptr;
thread_local bool finePeriod = false;

// How long before its time a sleep stops sleeping and starts yielding.
constexpr int64_t kYieldNanoseconds = 1500000;

// Sleeps about that long: on the thread's fine timer where it has one, else by Sleep.
void SleepFor(int64_t nanoseconds) {
  if (fineTimer != nullptr) {
    LARGE_INTEGER due;
    due.QuadPart = -(nanoseconds / 100);  // relative, in 100 ns units
    if (due.QuadPart != 0 && SetWaitableTimer(fineTimer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(fineTimer, INFINITE);
      return;
    }
  }
  Sleep(static_cast<DWORD>(nanoseconds / 1000000));
}

}  // namespace

int64_t OsNowNanoseconds() {
  static const int64_t frequency = CounterFrequency();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // In two parts, so that the product cannot overflow however long the machine has run.
  const int64_t seconds = counter.QuadPart / frequency;
  const int64_t rest = counter.QuadPart % frequency;
  return seconds * 1000000000 + rest * 1000000000 / frequency;
}

void OsSleepUntil(int64_t nanoseconds) {
  const int64_t left = nanoseconds - kYieldNanoseconds - OsNowNanoseconds();
  if (left > 0) SleepFor(left);
  while (OsNowNanoseconds() < nanoseconds) SwitchToThread();
}

void OsBeginFineSleep() {
  if (fineTimer != nullptr || finePeriod) return;
  fineTimer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
  // Systems before Windows 10 1803 have no such timer: a 1 ms period makes Sleep fine instead.
  if (fineTimer == nullptr) finePeriod = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void OsEndFineSleep() {
  if (fineTimer != nullptr) CloseHandle(fineTimer);
  fineTimer = nullptr;
  if (finePeriod) timeEndPeriod(1);
  finePeriod = false;
}
