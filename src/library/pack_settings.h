// A pack's pack.ini, as the format's players keep it beside the songs: its [Group] SyncOffset
// says which machine's timing the pack was synced to: ITG, the 9 ms of those cabinets, or NULL
// (also no file, or no such line). It moves every chart of the pack, so it is part of each
// chart's identity.
#pragma once

#include <string>

struct PackSettings {
  int syncOffsetMs = 0;  // 9 for ITG, 0 for NULL
};

// Reads pack.ini's text; false with *line and *error (the settings left at NULL) for a
// SyncOffset that is neither ITG nor NULL.
bool ReadPackSettings(const std::string& text, PackSettings* settings, int* line, std::string* error);
