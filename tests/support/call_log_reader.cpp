/*
 * Turns the text of a call log into records that tests can filter by frame or by name, and
 * captures such a log in memory. The constructor parses everything once; the filters then copy out
 * matches in logged order, and give an empty list when nothing matches. CallCapture points the
 * kit's log at a temporary file while it lives, and Log parses what that file holds so far.
 */
#include "call_log_reader.h"

#include <sstream>

#include "platform/call_log.h"
#include "test_support.h"

CallLog::CallLog(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A log written on Windows in text mode ends its lines in "\r\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    LoggedCall call;
    words >> call.frame >> call.name;
    // The text after the first space is kept unsplit, so "12 DrawRect 0 0" gives the line
    // "DrawRect 0 0" with its spacing intact.
    const size_t space = line.find(' ');
    call.line = space == std::string::npos ? "" : line.substr(space + 1);
    for (std::string word; words >> word;) call.args.push_back(word);
    calls_.push_back(call);
  }
}

std::vector<std::string> CallLog::Lines() const {
  std::vector<std::string> lines;
  for (const LoggedCall& c : calls_) lines.push_back(c.line);
  return lines;
}

std::vector<std::string> CallLog::Lines(int frame) const {
  std::vector<std::string> lines;
  for (const LoggedCall& c : calls_)
    if (c.frame == frame) lines.push_back(c.line);
  return lines;
}

std::vector<std::string> CallLog::LinesNamed(const std::string& name) const {
  std::vector<std::string> lines;
  for (const LoggedCall& c : calls_)
    if (c.name == name) lines.push_back(c.line);
  return lines;
}

std::vector<LoggedCall> CallLog::OfFrame(int frame) const {
  std::vector<LoggedCall> found;
  for (const LoggedCall& c : calls_)
    if (c.frame == frame) found.push_back(c);
  return found;
}

std::vector<LoggedCall> CallLog::Named(int frame, const std::string& name) const {
  std::vector<LoggedCall> found;
  for (const LoggedCall& c : calls_)
    if (c.frame == frame && c.name == name) found.push_back(c);
  return found;
}

CallCapture::CallCapture() {
  file_ = std::tmpfile();
  SetCallLogFile(file_);
}

CallCapture::~CallCapture() {
  // The log has to be detached before the file is closed, or the next call would write to a closed
  // file.
  SetCallLogFile(nullptr);
  std::fclose(file_);
}

CallLog CallCapture::Log() const { return CallLog(TextWritten(file_)); }
