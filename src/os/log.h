// The kit's log: off unless a sink is set. The file layer and the kit write their messages here.
// Problems the player must hear of go to standard error as well, whatever the log's setting.
#pragma once

#include <cstdio>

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
