#include "os/log.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "os/os_file.h"
#include "os/utf.h"

namespace {
FILE* logSink = nullptr;

// Reports come from the game's thread and from the kit's helper threads.
std::mutex reportLock;
std::set<std::string> reportedKeys;
bool reportsShown = true;

constexpr size_t kNoticesBound = 4096;
std::string notices;

// The report file: its path once set, the lines waiting for it, the open file once started.
struct ReportFile {
  std::string path;
  std::string waiting;
  FILE* file = nullptr;
  bool started = false;  // replaced: by this run's lines, once there are any
  long written = 0;
  bool full = false;
};
ReportFile reportFile;

// Opens the report file in mode ("w" or "a"). Its folder is made first when makeFolder, else
// nullptr when there is none.
FILE* OpenReportFile(const char* mode, bool makeFolder) {
  const std::string& path = reportFile.path;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    char16_t folder[1024];
    const std::string name = path.substr(0, slash);
    if (ConvertCharset("UTF-8", "UTF-16LE", name.c_str(), name.size(),
                       reinterpret_cast<char*>(folder), sizeof folder) < 0)
      return nullptr;
    if (makeFolder ? OsMakeFolder(folder) != 0 : OsPathExists(folder) != 1) return nullptr;
  }
  return std::fopen(path.c_str(), mode);
}

void WriteToReportFile(const std::string& line) {
  ReportFile& r = reportFile;
  if (r.full) return;
  if (r.written + static_cast<long>(line.size()) > kReportFileBound) {
    std::fputs("lumaroc: (the log stops here, at its size limit)\n", r.file);
    std::fflush(r.file);
    r.full = true;
    return;
  }
  std::fputs(line.c_str(), r.file);
  std::fflush(r.file);
  r.written += static_cast<long>(line.size());
}

void KeepForReportFile(const std::string& line) {
  ReportFile& r = reportFile;
  if (r.path.empty()) return;
  if (r.file == nullptr && r.started) r.file = OpenReportFile("w", true);
  if (r.file != nullptr) {
    WriteToReportFile(line);
  } else if (r.started) {
    return;  // the file cannot be made: the lines go to standard error alone
  } else if (r.waiting.size() + line.size() <= static_cast<size_t>(kReportFileBound)) {
    r.waiting += line;
  }
}


void Report(const char* format, va_list args, bool notice) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  if (reportsShown) {
    std::fprintf(stderr, "lumaroc: %s\n", text);
    std::fflush(stderr);
  }
  // A log on standard error already has the line, unless the reports are kept to the log.
  if (logSink != nullptr && (logSink != stderr || !reportsShown)) LogMessage("%s\n", text);
  KeepForReportFile(std::string("lumaroc: ") + text + "\n");
  if (notice && notices.size() + std::strlen(text) < kNoticesBound) notices += std::string(text) + "\n";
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
  Report(format, args, false);
  va_end(args);
}

void ReportProblemOnce(const char* key, const char* format, ...) {
  std::lock_guard<std::mutex> hold(reportLock);
  if (!reportedKeys.insert(key).second) return;
  va_list args;
  va_start(args, format);
  Report(format, args, false);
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

void ReportNotice(const char* format, ...) {
  std::lock_guard<std::mutex> hold(reportLock);
  va_list args;
  va_start(args, format);
  Report(format, args, true);
  va_end(args);
}

std::string TakeNotices() {
  std::lock_guard<std::mutex> hold(reportLock);
  std::string taken;
  taken.swap(notices);
  return taken;
}

void SetReportFile(const char* path) {
  std::lock_guard<std::mutex> hold(reportLock);
  reportFile.path = path;
}

void StartReportFile() {
  std::lock_guard<std::mutex> hold(reportLock);
  ReportFile& r = reportFile;
  if (r.path.empty() || r.started) return;
  r.started = true;
  // The last run's log goes now; a game folder without data/ gets one with the first line.
  r.file = OpenReportFile("w", !r.waiting.empty());
  if (r.file != nullptr) WriteToReportFile(r.waiting);
  r.waiting.clear();
}

void FinishReportFile() {
  std::lock_guard<std::mutex> hold(reportLock);
  ReportFile& r = reportFile;
  if (r.path.empty()) return;
  if (r.file == nullptr && !r.started && !r.waiting.empty()) {
    r.file = OpenReportFile("a", true);
    if (r.file != nullptr) {
      std::fseek(r.file, 0, SEEK_END);
      r.written = std::ftell(r.file);
      r.full = r.written < 0 || r.written >= kReportFileBound;
      WriteToReportFile(r.waiting);
    }
  }
  if (r.file != nullptr) std::fclose(r.file);
  r = ReportFile();
}
