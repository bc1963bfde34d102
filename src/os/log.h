// The kit's log: off unless a sink is set. The file layer and the kit write their messages here.
// Problems the player must hear of go to standard error as well, whatever the log's setting.
#pragma once

#include <cstdio>
#include <string>

void SetLogSink(FILE* sink);  // nullptr: messages go nowhere
void LogMessage(const char* format, ...);  // UTF-8 text

// One line "lumaroc: TEXT" on standard error, and TEXT in the log: the game never shows a
// failure on its screen, so this is where the player learns of one. UTF-8, no newline needed.
void ReportProblem(const char* format, ...);
// The same, the first time a problem of this key (a file's path, say) comes up since the last
// ForgetReportedProblems only: a file that fails to load on every visit is named once a run.
void ReportProblemOnce(const char* key, const char* format, ...);
void ForgetReportedProblems();
// Whether those lines go to standard error (the default); a tool running the game may keep them
// to the log alone.
void ShowProblemReports(bool onStandardError);

// A report the player must see even when nobody reads standard error: reported as above, and
// kept until TakeNotices, so that the game can show it in a message box.
void ReportNotice(const char* format, ...);
// The notices since the last call, one a line (at most a few kilobytes); empty when none.
std::string TakeNotices();

// The game's own log: every report line also goes to the file at path (relative to the working
// folder; its folder is made when missing). Lines reported before the file starts are kept and
// written first. A file grows to kReportFileBound bytes at most.
constexpr long kReportFileBound = 256 * 1024;
void SetReportFile(const char* path);  // nothing is written yet
// The file is replaced now: called by the copy of the game that holds the single-copy claim.
void StartReportFile();
// At the program's end: a file that never started (a copy that was refused, or stopped before
// its window opened) is appended to, unless it already holds kReportFileBound bytes.
void FinishReportFile();
