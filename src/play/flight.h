// Note spawning and flight: a row appears at (240, 240) 190 frames before its time and flies a
// pixel a frame towards its target.
#pragma once

// Spawns the next row when the play clock is exactly its time minus 190.
void SpawnDueRow();
// Moves and draws every spawned row; rows leaving -14..494 are taken off the field.
void MoveAndDrawNotes();
