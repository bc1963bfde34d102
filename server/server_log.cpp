/*
 * Turns an event and its fields into one line of JSON on standard error, stamped in UTC to the
 * millisecond, and shortens byte strings to hex for such lines.
 */
#include "server_log.h"

#include <time.h>

#include <cstdio>
#include <mutex>

void LogEvent(const char* level, const char* event, nlohmann::json fields) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                now.tv_nsec / 1000000);
  nlohmann::json line = {{"time", stamp}, {"level", level}, {"event", event}};
  for (auto& [key, value] : fields.items()) line[key] = value;
  // Lines of several threads never interleave.
  static std::mutex lock;
  // Bytes that are not valid UTF-8 become replacement characters; the default handler would throw
  // instead.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard<std::mutex> hold(lock);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

std::string ShortHex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < bytes.size() && hex.size() < 12; ++i) {
    // Where char is signed, a byte from 0x80 up would index below the table without the cast; 0xA7
    // gives "a7".
    hex += digits[static_cast<unsigned char>(bytes[i]) >> 4];
    hex += digits[static_cast<unsigned char>(bytes[i]) & 15];
  }
  return hex;
}
