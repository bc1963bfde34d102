/*
 * Builds the text of step files and lays them out as pack and song folders, so that a test can
 * scan a songs folder of its own making. The text is joined as given, with nothing escaped, so
 * titles and note rows reach the file byte for byte. The music is encoded on first use and its
 * bytes are kept for later songs.
 */
#include "song_files.h"

#include "test_support.h"

std::string PlainNotes() {
  std::string notes;
  const char* rows[4] = {"1000", "0100", "0010", "0001"};
  for (int measure = 0; measure < 4; ++measure) {
    // The comma goes before each measure but the first, so the text ends on a row and a caller can
    // append ",\n" and further rows.
    if (measure > 0) notes += ",\n";
    for (const char* row : rows) notes += std::string(row) + "\n";
  }
  return notes;
}

std::string StepFileText(bool ssc, const std::string& title, const std::string& music,
                         const std::vector<StepChartText>& charts, const std::string& bpms) {
  std::string text = std::string(ssc ? "#VERSION:0.83;\n" : "") + "#TITLE:" + title + ";\n#ARTIST:Tester;\n#MUSIC:" +
                     music + ";\n#OFFSET:-1.000;\n#BPMS:" + bpms + ";\n#STOPS:;\n";
  for (const StepChartText& chart : charts) {
    if (ssc) {
      text += "#NOTEDATA:;\n#STEPSTYPE:" + chart.type + ";\n#DIFFICULTY:" + chart.difficulty + ";\n#METER:" +
              chart.meter + ";\n#NOTES:\n" + chart.notes + ";\n";
    } else {
      text += "#NOTES:\n     " + chart.type + ":\n     :\n     " + chart.difficulty + ":\n     " + chart.meter +
              ":\n     0,0,0,0,0:\n" + chart.notes + ";\n";
    }
  }
  return text;
}

void WriteSong(const std::string& songs, const std::string& pack, const std::string& song,
               const std::string& file, const std::string& text, const std::string& music) {
  const std::string folder = songs + "/" + pack + "/" + song;
  WriteBytes(Utf8Path(folder + "/" + file), text);
  if (!music.empty()) WriteBytes(Utf8Path(folder + "/" + music), ShortMusic());
}

const std::string& ShortMusic() {
  static const std::string bytes = [] {
    TempDir dir;
    const std::string path = dir / "short.ogg";
    WriteSineOgg(path, 4410, 440, 0.2);
    const std::vector<uint8_t> read = ReadBytes(path);
    return std::string(read.begin(), read.end());
  }();
  return bytes;
}
