// The kit's log: off unless a sink is set. The file layer and the kit write their messages here.
#pragma once

#include <cstdio>

void SetLogSink(FILE* sink);  // nullptr: messages go nowhere
void LogMessage(const char* format, ...);  // UTF-8 text
