// The game's music and charts, made from the scores in content/music.
#pragma once

#include <string>

namespace music {

// Reads title.score and song_0.score .. song_4.score from scoreDir; writes title.ogg,
// demomusic_N.ogg and music_N.ogg into musicDir. Appends a line per file (length, loudness) to
// *report. False with *error set on the first failure.
bool RenderMusicContent(const std::string& scoreDir, const std::string& musicDir,
                        std::string* report, std::string* error);
// Writes the text charts chart_N.chart the five scores make into chartDir, each with a first
// line that holds the digest of the rest. A chart already there whose digest no longer matches
// (or that has none) was edited by hand: unless overwriteEdited, nothing is written and *error
// names it.
bool WriteCharts(const std::string& scoreDir, const std::string& chartDir, std::string* error,
                 bool overwriteEdited = false);
// True when text starts with a digest line that matches the rest of it.
bool HasMatchingDigest(const std::string& text);
// Compiles chartDir/chart_N.chart into outDir/score_N.sco; refuses a chart that lint rejects.
bool CompileCharts(const std::string& chartDir, const std::string& outDir, std::string* error);

// Cuts [from, from + length) seconds of the Ogg Vorbis song into a preview clip at out: short
// fades at both ends, at the loudness of the game's own previews. Appends the clip's line to
// *report; false with *error set when the song cannot be read or the span is not in it.
bool CutPreview(const std::string& song, const std::string& out, double from, double length,
                std::string* report, std::string* error);

}  // namespace music
