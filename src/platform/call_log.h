// The call log: every kit call of a run, one line each: "FRAME Name arg arg ...".
#pragma once

#include <cstdio>
#include <string>

void SetCallLogFile(FILE* file);  // nullptr: off
bool CallLogEnabled();

// Builds one line; written when it goes out of scope. Build one only when the log is on.
class CallLine {
 public:
  explicit CallLine(const char* name);
  ~CallLine();
  CallLine(const CallLine&) = delete;
  CallLine& operator=(const CallLine&) = delete;

  CallLine& Int(long long value);
  CallLine& Double(double value);        // 17 significant digits
  CallLine& Color(int color);            // #RRGGBB
  CallLine& Text(const std::string& utf8);  // in double quotes
  CallLine& Word(const std::string& word);  // as it stands (handle names)

 private:
  std::string line_;
};

// The frame number the log writes: frames presented so far, counted by each present.
void CountPresentedFrame();
void ResetFrameCount();
