// The kit's call log as the tests read it: one call a line, "FRAME Name arg arg ...", from a
// run of the game (see recorded_run.h) or kept in memory while a CallCapture lives.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct LoggedCall {
  int frame = 0;
  std::string line;               // as logged, without the frame number
  std::string name;
  std::vector<std::string> args;  // the words after the name (a quoted text may span several)
};

class CallLog {
 public:
  explicit CallLog(const std::string& text = "");
  const std::vector<LoggedCall>& calls() const { return calls_; }
  // The lines of every call, or of one frame's calls, without the frame numbers.
  std::vector<std::string> Lines() const;
  std::vector<std::string> Lines(int frame) const;
  // The lines of every call with this name.
  std::vector<std::string> LinesNamed(const std::string& name) const;
  // The calls of one frame, all of them or those with this name.
  std::vector<LoggedCall> OfFrame(int frame) const;
  std::vector<LoggedCall> Named(int frame, const std::string& name) const;

 private:
  std::vector<LoggedCall> calls_;
};

// Every kit call made while it lives, kept in memory.
class CallCapture {
 public:
  CallCapture();
  ~CallCapture();
  CallCapture(const CallCapture&) = delete;
  CallCapture& operator=(const CallCapture&) = delete;
  // The calls made so far.
  CallLog Log() const;

 private:
  std::FILE* file_ = nullptr;
};
