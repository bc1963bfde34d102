// A fresh, uniquely named folder in the system's temporary folder, for the tests' fixtures.
#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

inline std::filesystem::path MakeTempFolder() {
  // The clock is mixed in so that runs get different names even where random_device repeats its
  // sequence.
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = base / ("lumaroc-test-" + std::to_string(random() % 1000000000000ull));
    std::error_code error;
    // For a name that already exists create_directory returns false, so a folder is never shared
    // and another name is tried, up to 100 times.
    if (std::filesystem::create_directory(folder, error)) return folder;
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}
