/*
 * Formats a problem for the report; without a positive line number, that part is dropped.
 */
#include "library/library_problem.h"

std::string ProblemLine(const LibraryProblem& problem) {
  return problem.file + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") + ": " + problem.reason;
}
