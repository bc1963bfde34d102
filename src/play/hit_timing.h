// How early or late each judged row of a play was hit, in frames and in milliseconds, kept in
// gameState.play.timing. It asks nothing of the kit and changes no judgement.
#pragma once

#include "core/judgement_kind.h"

// Clears the timing for a play starting with the current settings.
void StartPlayTiming();
// A row judged Great or Good by the key of pressedDirection, before the judgement marks the row.
void NoteHit(int row, Judgement judgement);
// A row counted as a Miss in this frame.
void NoteMiss(int row);
