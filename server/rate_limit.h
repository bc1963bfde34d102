// Requests counted per key (an address, a player's key) in a sliding minute: a bucket of
// `perMinute` tokens that refills continuously.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimit {
 public:
  explicit RateLimit(int perMinute) : perMinute_(perMinute) {}
  // True when the key may go on now (a token is taken), false when it must wait.
  bool Allow(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point at;
  };
  const int perMinute_;
  std::mutex lock_;
  std::unordered_map<std::string, Bucket> buckets_;
};
