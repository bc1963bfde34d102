// Figures for the bench table and the few helpers every bench program needs.
#pragma once

#include <string>
#include <vector>

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The value at share (0-1) of the sorted values, nearest rank; 0 for none.
double Percentile(std::vector<double> values, double share);
// Prints one row of the bench table: "BENCH<TAB>figure<TAB>value<TAB>unit<TAB>aim".
void BenchRow(const std::string& figure, double value, const char* unit, const std::string& aim);
// Monotonic clock and the calling thread's CPU clock, in milliseconds.
double WallMs();
double ThreadCpuMs();
// A fresh game folder under /tmp holding `entry` (a symbolic link to target) and an empty data/
// folder, so records written by a bench never touch the build's game; empty on failure.
std::string MakeGameFolder(const std::string& entry, const std::string& target);
// Removes a folder MakeGameFolder made.
void RemoveGameFolder(const std::string& folder);
