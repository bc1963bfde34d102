// Bad packs never stop the scan: each fault below, in a song folder beside a sound song, is one
// line of the report (the file, the line where there is one, the reason), that song is left
// out, and the sound song is read. The scans run as another user than root where the test runs
// as root, so that a folder without read permission is one.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/song_library.h"
#include "song_files.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct BadSong {
  const char* name;
  std::function<void(const std::string& folder)> make;  // makes the song folder Bad/Song
  std::string file;  // the report's file, after the song folder's path ("" for the folder)
  int line;
  const char* reason;  // the start of the reason
};

std::string Header(const std::string& bpms = "0=120") { return StepFileText(false, "Bad", "a.ogg", {}, bpms); }
const StepChartText kChart{"dance-single", "Hard", "5", PlainNotes()};

const BadSong kBadSongs[] = {
    {"damaged", [](const std::string& f) { WriteSong(f, "", "", "a.sm", Header() + "#NOTES:dance-single:Hard;\n", "a.ogg"); },
     "/a.sm", 7, "#NOTES needs six fields"},
    {"cut",
     [](const std::string& f) {
       const std::string whole = StepFileText(false, "Bad", "a.ogg", {kChart});
       WriteSong(f, "", "", "a.sm", whole.substr(0, whole.size() - 30), "a.ogg");
     },
     "/a.sm", 7, "the file ends inside this chart (cut short?)"},
    {"binary", [](const std::string& f) { WriteSong(f, "", "", "a.sm", std::string("OggS\0\0\x02\x01", 8), "a.ogg"); },
     "/a.sm", 0, "a binary file"},
    {"huge",
     [](const std::string& f) {
       WriteSong(f, "", "", "a.sm", StepFileText(false, "Bad", "a.ogg", {kChart}), "a.ogg");
       fs::resize_file(f + "/a.sm", 17 << 20);
     },
     "/a.sm", 0, "larger than any chart file (16 MB)"},
    {"BPM of 0", [](const std::string& f) { WriteSong(f, "", "", "a.sm", StepFileText(false, "Bad", "a.ogg", {kChart}, "0=0"), "a.ogg"); },
     "/a.sm", 5, "#BPMS has a BPM of 0"},
    {"missing music", [](const std::string& f) { WriteSong(f, "", "", "a.sm", StepFileText(false, "Bad", "gone.ogg", {kChart}), ""); },
     "/a.sm", 0, "the music file 'gone.ogg' is missing; the song is left out"},
    {"music that cannot be decoded",
     [](const std::string& f) {
       WriteSong(f, "", "", "a.sm", StepFileText(false, "Bad", "a.mp3", {kChart}), "");
       WriteBytes(Utf8Path(f + "/a.mp3"), std::string(3000, '\x55'));
     },
     "/a.sm", 0, "its music a.mp3 cannot be decoded; the song is left out"},
    {"10,000 files",
     [](const std::string& f) {
       WriteSong(f, "", "", "a.sm", StepFileText(false, "Bad", "a.ogg", {kChart}), "a.ogg");
       for (int i = 0; i < 10000; ++i) WriteBytes(f + "/f" + std::to_string(i), std::string());
     },
     "", 0, "holds more than 1000 files"},
    {"link loop", [](const std::string& f) { fs::create_directory_symlink(".", f); }, "", 0, "a link loop"},
    {"no read permission",
     [](const std::string& f) {
       WriteSong(f, "", "", "a.sm", StepFileText(false, "Bad", "a.ogg", {kChart}), "a.ogg");
       fs::permissions(f, fs::perms::none);
     },
     "", 0, "cannot be read (Permission denied)"},
    {"name that cannot be opened",
     [](const std::string& f) {
       MakeDirs(f);
       fs::create_symlink("nowhere.sm", f + "/a.sm");
       WriteBytes(f + "/a.ogg", ShortMusic());
     },
     "/a.sm", 0, "cannot be opened (a link to nothing)"},
};

// The report of a scan, made as the unprivileged user "nobody" when this runs as root.
std::string ReportAsPlayer(const std::string& songs, const std::string& data) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    LibraryScan scan;
    std::string error;
    const std::string report = ScanLibrary({songs}, data, &scan, &error) ? LibraryReport(scan) : "failed: " + error;
    const bool written = write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(written ? 0 : 4);
  }
  close(pipeEnds[1]);
  std::string report;
  char block[4096];
  for (ssize_t n; (n = read(pipeEnds[0], block, sizeof block)) > 0;) report.append(block, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return report;
}

TEST(BadPacks, EachFaultIsOneLineAndTheScanGoesOn) {
  for (const BadSong& bad : kBadSongs) {
    SCOPED_TRACE(bad.name);
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const std::string songs = dir / "songs", data = dir / "data", folder = songs + "/Bad/Song";
    MakeDirs(songs + "/Bad");
    MakeDirs(data);
    fs::permissions(data, fs::perms::all);
    WriteSong(songs, "Good", "Song", "good.sm", StepFileText(false, "Good", "good.ogg", {kChart}), "good.ogg");
    bad.make(folder);
    const std::string report = ReportAsPlayer(songs, data);
    const std::string where = folder + bad.file + (bad.line > 0 ? ":" + std::to_string(bad.line) : "") + ": ";
    EXPECT_EQ(report.rfind("1 song, 1 chart; 1 song and ", 0), 0u) << report;
    const std::string problems = report.substr(report.find('\n') + 1);
    EXPECT_EQ(problems.rfind(where + bad.reason, 0), 0u) << problems;
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << problems;
    std::error_code ignored;  // the unreadable folder, readable again for the clean-up
    fs::permissions(folder, fs::perms::owner_all, ignored);
  }
}

}  // namespace
