// The game's music and charts, made from the scores in content/music.
#pragma once

#include <string>

namespace music {

// Reads title.score and song_0.score .. song_4.score from scoreDir; writes title.ogg,
// demomusic_N.ogg and music_N.ogg into musicDir and chart_N.chart into chartDir. Appends a line
// per file (length, loudness) to *report. False with *error set on the first failure.
bool RenderMusicContent(const std::string& scoreDir, const std::string& musicDir,
                        const std::string& chartDir, std::string* report, std::string* error);
// Writes only the text charts chart_N.chart of the five songs into chartDir.
bool WriteCharts(const std::string& scoreDir, const std::string& chartDir, std::string* error);
// Compiles chartDir/chart_N.chart into outDir/score_N.sco; refuses a chart that lint rejects.
bool CompileCharts(const std::string& chartDir, const std::string& outDir, std::string* error);

}  // namespace music
