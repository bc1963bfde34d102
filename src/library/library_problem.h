// One line of the library report: something in the songs folders that a song or chart is left
// out for, or that the scan read past.
#pragma once

#include <string>

struct LibraryProblem {
  std::string file;  // UTF-8, as the report shows it
  int line = 0;      // in the file, from 1; 0 where there is none
  std::string reason;
};

// "FILE:LINE: REASON", or "FILE: REASON" without a line.
std::string ProblemLine(const LibraryProblem& problem);
