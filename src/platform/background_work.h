// The kit's background work: the picture and sound preparers' opening of files named ahead, the
// decoding of long sounds as they play, the freeing of released sounds and the search for the
// face. Each runs on a thread of the kit's own, at a lower priority than the game's, unless the
// switch below is on: then each runs inline, on the thread that asks for it, when it asks, and
// the kit starts no thread at all (SDL's audio callback still runs on SDL's thread). A run gives
// the same frames, trace and record either way; a debugger or a profiler sees one thread.
#pragma once

// On when the environment has LUMAROC_INLINE_WORK=1 (read at the first question), or after
// SetBackgroundWorkInline(true). Change it only while the kit is ended.
bool BackgroundWorkInline();
void SetBackgroundWorkInline(bool inlineWork);
