// The server's log: one JSON object a line on standard error, with the time, the level, the
// event's name and its fields. Key logs and signatures never go into it whole.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

void LogEvent(const char* level, const char* event, nlohmann::json fields = nlohmann::json::object());
// The first 12 hex digits of bytes: enough to tell them apart in a log, never the whole.
std::string ShortHex(const std::string& bytes);
