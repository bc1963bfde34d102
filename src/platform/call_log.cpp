/*
 * Builds a log line in a string, from the count of presented frames, the call's name and its
 * arguments, and writes it in one piece when the CallLine is destroyed. The file stays the
 * caller's to close.
 */
#include "platform/call_log.h"

#include <cstdint>

namespace {
FILE* callLogFile = nullptr;
int framesPresented = 0;
}  // namespace

void SetCallLogFile(FILE* file) { callLogFile = file; }
bool CallLogEnabled() { return callLogFile != nullptr; }

void CountPresentedFrame() { ++framesPresented; }
void ResetFrameCount() { framesPresented = 0; }

CallLine::CallLine(const char* name) {
  line_ = std::to_string(framesPresented);
  line_ += ' ';
  line_ += name;
}

CallLine::~CallLine() {
  if (callLogFile == nullptr) return;
  line_ += '\n';
  std::fwrite(line_.data(), 1, line_.size(), callLogFile);
}

CallLine& CallLine::Int(long long value) {
  line_ += ' ';
  line_ += std::to_string(value);
  return *this;
}

CallLine& CallLine::Double(double value) {
  char text[40];
  std::snprintf(text, sizeof text, " %.17g", value);
  line_ += text;
  return *this;
}

CallLine& CallLine::Color(int color) {
  char text[12];
  // The mask keeps six digits whatever the top byte holds: -1 gives #FFFFFF.
  std::snprintf(text, sizeof text, " #%06X", static_cast<unsigned>(color) & 0xFFFFFFu);
  line_ += text;
  return *this;
}

CallLine& CallLine::Text(const std::string& utf8) {
  line_ += " \"";
  for (char c : utf8) {
    // Escaped so that a quote inside the text does not look like its end: a"b is logged as "a\"b".
    if (c == '"' || c == '\\') line_ += '\\';
    if (c == '\n') {
      line_ += "\\n";
      continue;
    }
    line_ += c;
  }
  line_ += '"';
  return *this;
}

CallLine& CallLine::Word(const std::string& word) {
  line_ += ' ';
  line_ += word;
  return *this;
}
