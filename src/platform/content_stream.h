// Opening the game's content through the file layer's streams by the kit's narrow paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/file_layer.h"

// Opens a Shift-JIS path with (path, 0, 1, 0); 0 when it cannot be converted or opened.
StreamHandle OpenContentStream(const char* path);
// Tells the player that a content file did not load and why, once per path in a run.
void ReportLoadFailure(const char* path, const char* reason);
// Reads the whole stream from its start; false when it is over maxBytes or cannot be read.
bool ReadWholeStream(StreamHandle stream, size_t maxBytes, std::vector<uint8_t>& bytes);
