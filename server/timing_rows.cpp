/*
 * Rebuilds plays from CSV text: it drops the header, splits each line at commas and gathers
 * neighbouring rows of one song and level into one play.
 */
#include "timing_rows.h"

#include <cstdlib>
#include <sstream>

std::vector<TimedPlay> ReadTimingCsv(const std::string& csv) {
  std::vector<TimedPlay> plays;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    if (cells.size() != 8) continue;
    const int song = std::atoi(cells[0].c_str()), level = std::atoi(cells[1].c_str());
    // Only the last play is compared, so a song and level that return after another pair start a
    // new play: 1/2, 1/2, 3/2, 1/2 makes three.
    if (plays.empty() || plays.back().song != song || plays.back().level != level)
      plays.push_back({song, level, {}});
    HitTiming hit{};
    hit.row = std::atoi(cells[2].c_str());
    hit.rowTime = std::atoi(cells[3].c_str());
    hit.judgement = cells[7] == "Great" ? JudgementGreat : cells[7] == "Good" ? JudgementGood : JudgementMiss;
    // A miss leaves the press fields at zero.
    if (hit.judgement != JudgementMiss) {
      hit.pressFrame = std::atoi(cells[4].c_str());
      hit.frames = std::atoi(cells[5].c_str());
      hit.milliseconds = std::atof(cells[6].c_str());
    }
    hit.pressedAt = -1;
    plays.back().rows.push_back(hit);
  }
  return plays;
}
