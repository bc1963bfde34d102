/*
 * Turns the text of a song description into a record of facts, going line by line and never
 * stopping at a bad line: each fault becomes a problem in the record and reading goes on. A chart
 * line leads on to a second file, which is found in the song's folder, read, parsed and linted
 * before the chart is kept. The size and write time of each file looked up are stored too, so that
 * a later call can compare them with the folder and tell whether the record still holds without
 * parsing again.
 */
#include "library/text_chart_song.h"

#include <cctype>
#include <vector>

#include "library/chart_file_facts.h"
#include "library/chart_text.h"
#include "library/file_bytes.h"
#include "library/outside_text.h"
#include "os/number_text.h"
#include "os/sha256.h"
#include "os/utf.h"

namespace {

// The preview may start anywhere in a song the game can play (15 minutes).
constexpr double kMaxPreviewSeconds = 15 * 60;

const char* const kDifficulties[] = {"Beginner", "Easy", "Medium", "Hard", "Challenge", "Edit"};

// The carriage return is trimmed because the description is split at '\n' alone, so a line ending
// in "\r\n" still carries it.
std::string Trim(const std::string& s) {
  const size_t start = s.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

// The difficulty's own spelling, letter case aside; "" for a name that is none of them.
std::string Difficulty(const std::string& name) {
  for (const char* known : kDifficulties) {
    const std::string k(known);
    bool same = k.size() == name.size();
    // The test of same comes first: with names of different length it starts false, and name[i] is
    // never read past its end.
    for (size_t i = 0; same && i < k.size(); ++i)
      same = std::tolower(static_cast<unsigned char>(k[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return k;
  }
  return "";
}

// Keeps references to the song and the facts, so both must outlive it. Line is called in file
// order, since the first title or preview wins, and End once after the last line.
class Reader {
 public:
  Reader(const SongFolder& song, ChartFileFacts* facts) : song_(song), facts_(*facts) {}

  void Line(int number, const std::string& line) {
    const std::string text = Trim(line);
    // Only a '#' that opens the line makes a comment; one later in a value stays part of it.
    if (text.empty() || text[0] == '#') return;
    const size_t space = text.find_first_of(" \t");
    const std::string key = text.substr(0, space);
    const std::string value = space == std::string::npos ? "" : Trim(text.substr(space));
    if (key == "title" || key == "artist" || key == "music") {
      std::string& field = key == "title" ? facts_.title : key == "artist" ? facts_.artist : facts_.music;
      // An empty value leaves the field unset, so a later line with the same key can still fill
      // it.
      if (value.empty()) Problem(number, "'" + key + "' takes a value; read past");
      else if (!field.empty()) Problem(number, "'" + key + "' given twice; the first is kept");
      else field = OutsideText(value);
    } else if (key == "preview") {
      Preview(number, value);
    } else if (key == "chart") {
      Chart(number, value);
    } else {
      Problem(number, "'" + Printable(key) + "' is no line of a .lumaroc (title, artist, music, preview, chart); read past");
    }
  }

  void End() {
    // charts_ counts lines read, not charts kept: a song whose chart lines all failed has their
    // own problems and does not get this one as well.
    if (charts_ == 0) facts_.problems.push_back({"", 0, "names no text chart ('chart FILE DIFFICULTY METER'); left out"});
  }

 private:
  const SongFolder& song_;
  ChartFileFacts& facts_;
  int charts_ = 0;  // chart lines read
  bool previewGiven_ = false;

  // With no file given, the line number is one of the description; Read passes the text chart's
  // name, and then the number belongs to that chart. 0 stands where no single line is at fault.
  void Problem(int line, const std::string& reason, const std::string& file = "") {
    facts_.problems.push_back(LibraryProblem{file, line, reason});
  }

  void Preview(int number, const std::string& value) {
    const size_t space = value.find_first_of(" \t");
    double start = 0, length = 0;
    // A flag rather than a test of the start, as 0 is a valid start. It is set only once both
    // numbers parse, so a malformed preview does not block a good one after it.
    if (previewGiven_) {
      Problem(number, "'preview' given twice; the first is kept");
    } else if (space == std::string::npos ||
               !ParseDecimalNumber(value.substr(0, space), 0.0, kMaxPreviewSeconds, start) ||
               !ParseDecimalNumber(Trim(value.substr(space)), 0.001, kMaxPreviewSeconds, length)) {
      Problem(number, "'preview' takes a start and a length in seconds (0 to 900, the length above 0); the song's own is taken");
    } else {
      previewGiven_ = true;
      facts_.previewStart = start;
      facts_.previewLength = length;
    }
  }

  // chart FILE DIFFICULTY METER: the file's name may hold spaces, the last two words are the
  // difficulty and the meter.
  void Chart(int number, const std::string& value) {
    // Lines left out take a position too, so a chart's position is its place among the chart
    // lines, from 1, whatever happened to those before it.
    const int position = ++charts_;
    if (position > kMaxDescribedCharts) {
      Problem(number, "more than " + std::to_string(kMaxDescribedCharts) + " charts; left out");
      ++facts_.chartsLeftOut;
      return;
    }
    // Splits from the right. For "my song.txt Hard 9", meterAt is 16, difficultyEnd 15 and
    // difficultyAt 11, which gives the name "my song.txt", the difficulty "Hard" and the meter
    // "9". With fewer than three words difficultyAt ends up npos.
    const size_t meterAt = value.find_last_of(" \t");
    const size_t difficultyEnd = meterAt == std::string::npos ? std::string::npos : value.find_last_not_of(" \t", meterAt);
    const size_t difficultyAt = difficultyEnd == std::string::npos ? std::string::npos : value.find_last_of(" \t", difficultyEnd);
    if (difficultyAt == std::string::npos) {
      Problem(number, "'chart' takes a text chart's file, a difficulty and a meter; left out");
      ++facts_.chartsLeftOut;
      return;
    }
    const std::string name = Trim(value.substr(0, difficultyAt));
    ChartFacts kept;
    kept.position = position;
    kept.difficulty = Difficulty(value.substr(difficultyAt + 1, difficultyEnd - difficultyAt));
    std::string why;
    if (kept.difficulty.empty()) {
      why = "the difficulty is Beginner, Easy, Medium, Hard, Challenge or Edit";
    } else if (!ParseWholeNumber(value.substr(meterAt + 1), 0, 1000000, kept.meter)) {
      why = "the meter is a whole number from 0";
    }
    SideFile side{OutsideText(name)};
    // Looked up even when the difficulty or meter is already refused, so the file is recorded
    // either way. A null result must come with a reason in why, because an empty why lets the code
    // below dereference file.
    const FolderEntry* file = FindSongFile(song_, side.name, &why);
    if (file != nullptr) {
      side.size = file->size;
      side.writeTime = file->writeTime;
    }
    // Recorded before the chart can be dropped, so that mending or adding a faulty file later
    // shows up as a change. A file not found keeps the defaults of SideFile, which
    // SideFilesUnchanged compares with -1.
    facts_.sideFiles.push_back(side);
    if (!why.empty()) {
      Problem(number, (file == nullptr ? "the text chart " : "") + why + "; the chart is left out");
      ++facts_.chartsLeftOut;
      return;
    }
    kept.textChart = side.name;
    if (Read(*file, &kept)) facts_.charts.push_back(kept);
    else ++facts_.chartsLeftOut;
  }

  // The text chart's rows, as the reader and the lint take them: any error leaves it out.
  bool Read(const FolderEntry& file, ChartFacts* kept) {
    std::string bytes, error;
    // The size from the folder entry spares opening a file that is too large; the read below gets
    // the same limit, as the file may have grown since it was listed. The shift by 20 turns bytes
    // into MB.
    if (file.size > kMaxChartFileBytes) {
      Problem(0, "larger than any chart file (" + std::to_string(kMaxChartFileBytes >> 20) + " MB); the chart is left out",
              kept->textChart);
      return false;
    }
    if (!ReadSmallFile(file.path, kMaxChartFileBytes, &bytes, &error)) {
      Problem(0, "cannot be read (" + error + "); the chart is left out", kept->textChart);
      return false;
    }
    kept->textHash = Sha256Of(bytes.data(), bytes.size());
    if (bytes.find('\0') != std::string::npos) {
      Problem(0, "a binary file (it holds zero bytes), not a text chart; the chart is left out", kept->textChart);
      return false;
    }
    chartfile::Chart chart;
    // The lint runs only on a chart that parsed. Both leave their findings in the same list, and
    // the loop reports the first error and passes over mere warnings.
    if (chartfile::ParseChartText(bytes, &chart)) chartfile::LintChart(&chart, nullptr, chartfile::kMaxLibraryNoteRows);
    for (const chartfile::Finding& finding : chart.findings) {
      if (!finding.error) continue;
      Problem(finding.line, finding.what + "; the chart is left out", kept->textChart);
      return false;
    }
    if (chart.rows.empty()) {
      Problem(0, "no row; the chart is left out", kept->textChart);
      return false;
    }
    // The two counts are equal because a single error drops the whole chart, so no kept chart has
    // lost rows.
    kept->rowsKept = kept->rowsTotal = static_cast<int>(chart.rows.size());
    return true;
  }
};

}  // namespace

ChartFileFacts ReadTextChartSong(const SongFolder& song, const std::string& description) {
  ChartFileFacts facts;
  // Hashed before the check for zero bytes, so even a refused description carries its hash.
  facts.hash = Sha256Of(description.data(), description.size());
  if (description.find('\0') != std::string::npos) {
    facts.problems.push_back({"", 0, "a binary file (it holds zero bytes), not a .lumaroc; left out"});
    return facts;
  }
  Reader reader(song, &facts);
  int number = 0;
  // The <= gives text that ends in a newline one more, empty line, which Line ignores: for "a\n"
  // at goes 0, 2, 3. Empty text also makes one pass, and End then reports the lack of charts.
  for (size_t at = 0; at <= description.size();) {
    size_t end = description.find('\n', at);
    if (end == std::string::npos) end = description.size();
    reader.Line(++number, description.substr(at, end - at));
    at = end + 1;
  }
  reader.End();
  return facts;
}

// Compares size and write time, not contents, and says nothing of the description itself; with no
// side files it is true.
bool SideFilesUnchanged(const SongFolder& song, const ChartFileFacts& facts) {
  for (const SideFile& side : facts.sideFiles) {
    std::string why;
    const FolderEntry* file = FindSongFile(song, side.name, &why);
    // -1 stands for a file that cannot be found, so one that has vanished since it was recorded
    // differs from its stored size.
    const int64_t size = file != nullptr ? file->size : -1, writeTime = file != nullptr ? file->writeTime : -1;
    if (size != side.size || writeTime != side.writeTime) return false;
  }
  return true;
}
