#include "os/log.h"

#include <cstdarg>

namespace {
FILE* logSink = nullptr;
}

void SetLogSink(FILE* sink) { logSink = sink; }

void LogMessage(const char* format, ...) {
  if (logSink == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(logSink, format, args);
  va_end(args);
  std::fflush(logSink);
}
