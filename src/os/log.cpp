#include "os/log.h"

#include <cstdarg>
#include <mutex>
#include <set>
#include <string>

namespace {
FILE* logSink = nullptr;

// Reports come from the game's thread and from the kit's helper threads.
std::mutex reportLock;
std::set<std::string> reportedKeys;
bool reportsShown = true;

void Report(const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  if (reportsShown) {
    std::fprintf(stderr, "lumaroc: %s\n", text);
    std::fflush(stderr);
  }
  // A log on standard error already has the line, unless the reports are kept to the log.
  if (logSink != nullptr && (logSink != stderr || !reportsShown)) LogMessage("%s\n", text);
}
}  // namespace

void SetLogSink(FILE* sink) { logSink = sink; }

void LogMessage(const char* format, ...) {
  if (logSink == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(logSink, format, args);
  va_end(args);
  std::fflush(logSink);
}

void ReportProblem(const char* format, ...) {
  std::lock_guard<std::mutex> hold(reportLock);
  va_list args;
  va_start(args, format);
  Report(format, args);
  va_end(args);
}

void ReportProblemOnce(const char* key, const char* format, ...) {
  std::lock_guard<std::mutex> hold(reportLock);
  if (!reportedKeys.insert(key).second) return;
  va_list args;
  va_start(args, format);
  Report(format, args);
  va_end(args);
}

void ForgetReportedProblems() {
  std::lock_guard<std::mutex> hold(reportLock);
  reportedKeys.clear();
}

void ShowProblemReports(bool onStandardError) {
  std::lock_guard<std::mutex> hold(reportLock);
  reportsShown = onStandardError;
}
