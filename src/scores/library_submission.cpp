/*
 * Copies a played library chart into a submission after checking that it is of a kind that can be
 * sent, still readable, unchanged by hash, and has a measured music length. The chart's kind and
 * bytes are written while the checks run, but isLibrary and the content key only after the last
 * one, so a submission is complete only on true.
 */
#include "scores/library_submission.h"

#include "library/file_bytes.h"
#include "os/sha256.h"

namespace {

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().u8string();
  // Only ASCII letters are lowered, whatever the locale: ".SSC" becomes ".ssc".
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension;
}

}  // namespace

bool SetLibraryChart(const LibrarySong& song, const LibraryChart& chart, Submission& s,
                     std::string& error) {
  const std::string extension = LowerExtension(song.chartFile);
  if (!chart.textChartFile.empty() || (extension != ".sm" && extension != ".ssc")) {
    error = "only .sm and .ssc charts go to a score server";
    return false;
  }
  SentLibraryChart& sent = s.library;
  // Drops the dot: ".sm" is sent as "sm".
  sent.kind = extension.substr(1);
  if (!ReadSmallFile(song.chartFile, static_cast<int64_t>(kMaxSentChartFileBytes), &sent.chartFile, &error)) {
    error = "the chart file cannot be sent: " + error;
    return false;
  }
  if (Sha256Of(sent.chartFile.data(), sent.chartFile.size()) != chart.identity.fileHash) {
    error = "the chart file changed since its play";
    return false;
  }
  // The length the scan measured is the chart's, and the one its key log names.
  if (chart.identity.musicFrames <= 0) {
    error = "the music cannot be decoded";
    return false;
  }
  sent.musicFrames = chart.identity.musicFrames;
  sent.position = chart.identity.position;
  sent.syncOffsetMs = chart.identity.syncOffsetMs;
  sent.title = song.title;
  sent.artist = song.artist;
  s.isLibrary = true;
  // The key is made from sent, so its fields must be filled first.
  s.content = LibraryBoardKey(sent);
  return true;
}
