#include "chart_gen.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "chart_file.h"

namespace music {
namespace {

using chartfile::kMinSameDirectionGap;

enum Dir { Up = 0, Down = 1, Left = 2, Right = 3 };

struct Candidate {
  int32_t frame = 0;
  int64_t step = 0;
  int note = -1;       // index into the arranged notes, per layer
  float strength = 0;
};

// Where a step sits in the bar: downbeats count most, then beats, then eighths.
float MetricWeight(const Song& song, int64_t step) {
  const int barSteps = song.beatsPerBar * song.stepsPerBeat;
  if (step % barSteps == 0) return 1.0f;
  if (step % song.stepsPerBeat == 0) return 0.7f;
  if (song.stepsPerBeat % 2 == 0 && step % (song.stepsPerBeat / 2) == 0) return 0.45f;
  return 0.25f;
}

// The strongest note of the layer at each frame.
std::vector<Candidate> LayerCandidates(const Song& song, const std::vector<Note>& notes,
                                       const std::vector<int>& layer) {
  std::vector<Candidate> found;
  const int32_t firstFrame = StepFrame(song, song.stepsPerBeat);  // nothing in the first beat
  for (size_t i = 0; i < notes.size(); ++i) {
    const Note& n = notes[i];
    auto at = std::find(layer.begin(), layer.end(), n.instrument);
    if (at == layer.end()) continue;
    Candidate c;
    c.frame = StepFrame(song, n.step);
    if (c.frame < firstFrame) continue;
    c.step = n.step;
    c.note = static_cast<int>(i);
    // Earlier instruments of the layer's list lead; within one, higher notes lead (the melody's top).
    c.strength = MetricWeight(song, n.step) + 0.5f * n.velocity +
                 0.2f * static_cast<float>(layer.end() - at) / layer.size() + (n.midi > 0 ? n.midi * 0.001f : 0);
    found.push_back(c);
  }
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.strength > b.strength;
  });
  std::vector<Candidate> best;
  for (const Candidate& c : found)
    if (best.empty() || best.back().frame != c.frame) best.push_back(c);
  return best;
}

struct Row {
  int32_t frame = 0;
  int64_t step = 0;
  Candidate arrow, key;  // note -1 when the layer has nothing here
  std::vector<int> lanes;
};

class DirectionPicker {
 public:
  bool Free(int dir, int32_t frame) const { return frame - last_[dir] >= kMinSameDirectionGap; }
  void Use(int dir, int32_t frame) { last_[dir] = frame; }
  // The first free direction of the preferred order, then of the rest; -1 when all are taken.
  int Pick(const std::vector<int>& preferred, int32_t frame) const {
    for (int d : preferred)
      if (Free(d, frame)) return d;
    for (int d = 0; d < 4; ++d)
      if (Free(d, frame)) return d;
    return -1;
  }
 private:
  int32_t last_[4] = {-100000, -100000, -100000, -100000};
};

// Melody contour as directions: a step up is up, a leap up right, a step down down, a leap down left.
std::vector<int> ContourOrder(int midi, int previous, int previousDir) {
  if (previous < 0 || midi < 0) return {Up, Right, Down, Left};
  int delta = midi - previous;
  if (delta == 0) return {previousDir, Right, Left};
  if (delta > 0) return delta >= 5 ? std::vector<int>{Right, Up} : std::vector<int>{Up, Right};
  return delta <= -5 ? std::vector<int>{Left, Down} : std::vector<int>{Down, Left};
}

}  // namespace

std::string MakeChartText(const Song& song, const std::string& source) {
  int64_t steps = 0;
  const std::vector<Note> notes = Arrange(song, song.form, &steps);
  std::vector<Candidate> arrows = LayerCandidates(song, notes, song.arrowLayer);
  std::vector<Candidate> keys = LayerCandidates(song, notes, song.keyLayer);

  // Choose row frames strongest first, keeping every chosen pair at least the chart gap apart.
  std::vector<Candidate> all = arrows;
  all.insert(all.end(), keys.begin(), keys.end());
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return a.strength != b.strength ? a.strength > b.strength : a.frame < b.frame;
  });
  std::set<int32_t> taken;
  for (const Candidate& choice : all) {
    if (static_cast<int>(taken.size()) == kMaxNoteRows) break;
    int32_t f = choice.frame;
    auto next = taken.lower_bound(f - song.chartGap + 1);
    if (next != taken.end() && *next < f + song.chartGap) continue;
    taken.insert(f);
  }
  std::vector<Row> rows;
  auto arrowAt = arrows.begin();
  auto keyAt = keys.begin();
  for (int32_t f : taken) {
    Row row;
    row.frame = f;
    while (arrowAt != arrows.end() && arrowAt->frame < f) ++arrowAt;
    while (keyAt != keys.end() && keyAt->frame < f) ++keyAt;
    if (arrowAt != arrows.end() && arrowAt->frame == f) row.arrow = *arrowAt, row.step = arrowAt->step;
    if (keyAt != keys.end() && keyAt->frame == f) row.key = *keyAt, row.step = keyAt->step;
    rows.push_back(row);
  }

  // Give each row its lanes in time order.
  DirectionPicker picker;
  int previousMidi = -1, previousKeyDir = Up;
  int figureTurn[static_cast<int>(Kind::Pluck) + 1] = {};  // per instrument kind
  std::vector<Row> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    const bool hasArrow = row.arrow.note >= 0, hasKey = row.key.note >= 0;
    const bool roomy = (i == 0 || row.frame - rows[i - 1].frame >= kMinSameDirectionGap) &&
                       (i + 1 == rows.size() || rows[i + 1].frame - row.frame >= kMinSameDirectionGap);
    int keyDir = -1, arrowDir = -1;
    if (hasKey && (!hasArrow || row.key.strength >= row.arrow.strength || roomy)) {
      const Note& n = notes[row.key.note];
      keyDir = picker.Pick(ContourOrder(n.midi, previousMidi, previousKeyDir), row.frame);
      if (keyDir >= 0) {
        previousMidi = n.midi;
        previousKeyDir = keyDir;
      }
    }
    // An arrow joins a melody note only on an accented downbeat with room around it: a chord.
    bool wantArrow = hasArrow && (keyDir < 0 || (roomy && row.arrow.strength >= 1.6f));
    if (wantArrow) {
      const Instrument& inst = song.instruments[notes[row.arrow.note].instrument];
      // Each drum walks its own little figure, so the arrows dance with the beat.
      static const int kKickFigure[4] = {Down, Left, Down, Right};
      static const int kSnareFigure[4] = {Up, Right, Up, Left};
      static const int kOtherFigure[4] = {Left, Right, Up, Right};
      const int* figure = inst.kind == Kind::Kick ? kKickFigure
                          : inst.kind == Kind::Snare || inst.kind == Kind::Clap ? kSnareFigure
                                                                                : kOtherFigure;
      int& turn = figureTurn[static_cast<int>(inst.kind)];
      std::vector<int> order = {figure[turn % 4], figure[(turn + 1) % 4], figure[(turn + 2) % 4]};
      ++turn;
      if (keyDir >= 0) {
        // The two notes must fly apart at a right angle, not the same or opposite ways.
        order.erase(std::remove_if(order.begin(), order.end(), [&](int d) { return d / 2 == keyDir / 2; }),
                    order.end());
        for (int d = 0; d < 4; ++d)
          if (d / 2 != keyDir / 2 && std::find(order.begin(), order.end(), d) == order.end()) order.push_back(d);
        arrowDir = -1;
        for (int d : order)
          if (picker.Free(d, row.frame)) {
            arrowDir = d;
            break;
          }
      } else {
        arrowDir = picker.Pick(order, row.frame);
      }
    }
    if (arrowDir >= 0) {
      row.lanes.push_back(arrowDir);
      picker.Use(arrowDir, row.frame);
    }
    if (keyDir >= 0) {
      row.lanes.push_back(keyDir + 4);
      picker.Use(keyDir, row.frame);
    }
    if (!row.lanes.empty()) kept.push_back(row);
  }

  std::string text = "# " + song.title + ": made from " + source + "; every row is a note of the song.\n";
  text += "title " + song.title + "\nbpm " + std::to_string(song.bpm) + "\noffset 0\n";
  const int barSteps = song.beatsPerBar * song.stepsPerBeat;
  for (const Row& row : kept) {
    char line[96];
    std::snprintf(line, sizeof line, "@%d", row.frame);
    std::string out = line;
    for (int lane : row.lanes) out += " " + chartfile::LaneName(lane);
    std::snprintf(line, sizeof line, "  # bar %lld beat %g", static_cast<long long>(row.step / barSteps + 1),
                  1.0 + static_cast<double>(row.step % barSteps) / song.stepsPerBeat);
    text += out + line + "\n";
  }
  return text;
}

}  // namespace music
