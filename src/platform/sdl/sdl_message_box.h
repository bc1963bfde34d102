// A message box on the desktop, for a player who reads no standard error.
#pragma once

// Shows text (UTF-8) under the caption and waits until the player closes it; false when no box
// can be shown (no display).
bool SdlShowMessageBox(const char* caption, const char* text);
