// The order of the library's songs, the same on every system so that a key log replays to the
// same song: by pack, then by the case-folded UTF-8 bytes of the title, then by the song folder.
#pragma once

#include <string>

struct LibrarySong;

// The UTF-8 text with its letters in one case: simple case folding of ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic and the full-width letters; every other byte as it is.
std::string CaseFolded(const std::string& utf8);

// True when a comes before b: the pack's name bytes, the case-folded title's bytes, then the
// song folder's name bytes.
bool SongBefore(const LibrarySong& a, const LibrarySong& b);
