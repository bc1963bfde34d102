// Placeholder until the text renderer lands: text draws nothing.
#include "platform/kit.h"
#include "platform/kit_internal.h"

void ResetText() {}
std::string NarrowToUtf8(const char* sjis) { return sjis ? sjis : ""; }
int DrawTextFormatted(int, int, int, const char*, ...) { return 0; }
int SetTextSize(int) { return 0; }
