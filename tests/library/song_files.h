// StepMania files and songs folders made by the library tests.
#pragma once

#include <string>
#include <vector>

struct StepChartText {
  std::string type = "dance-single", difficulty = "Hard", meter = "9";
  std::string notes;  // measures of rows, ',' between measures
};

// Four measures of quarter notes, one arrow each in turn: 16 rows, every one kept.
std::string PlainNotes();

// A .sm file (ssc false) or a .ssc file of version 0.83 with these charts.
std::string StepFileText(bool ssc, const std::string& title, const std::string& music,
                         const std::vector<StepChartText>& charts, const std::string& bpms = "0=120");

// A tenth of a second of Ogg Vorbis, made once: the music of the songs the tests write.
const std::string& ShortMusic();

// A song folder PACK/SONG under songs holding FILE (the text) and, unless music is empty, a
// music file of that name holding ShortMusic().
void WriteSong(const std::string& songs, const std::string& pack, const std::string& song,
               const std::string& file, const std::string& text, const std::string& music);
