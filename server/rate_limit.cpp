/*
 * Keeps one token bucket per key under a single lock and refills it from the time elapsed at each
 * call, so no timer is needed.
 */
#include "rate_limit.h"

#include <algorithm>

bool RateLimit::Allow(const std::string& key) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> hold(lock_);
  // Full buckets say nothing: forget them now and then, so the table stays small.
  if (buckets_.size() > 100000) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
      const double refill = std::chrono::duration<double>(now - it->second.at).count() * perMinute_ / 60.0;
      it = it->second.tokens + refill >= perMinute_ ? buckets_.erase(it) : std::next(it);
    }
  }
  auto [it, added] = buckets_.try_emplace(key, Bucket{static_cast<double>(perMinute_), now});
  Bucket& b = it->second;
  if (!added) {
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    // At 120 per minute, half a second adds one token; the cap stops an idle key from saving up
    // more than a minute's worth.
    b.tokens = std::min<double>(perMinute_, b.tokens + seconds * perMinute_ / 60.0);
    b.at = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}
