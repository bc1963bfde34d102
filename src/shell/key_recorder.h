// The key log of a session: a host in front of the real one that reads every named key once a
// frame, answers the game from that reading, and writes each change as a key script line that
// lumaroc-sim replays to the same play.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "library/song_library.h"
#include "platform/host.h"

// A recorder in front of `inner` writing to `path`, its header carrying `settingsWords` (the
// settings that change play); nullptr with `error` when the file cannot be written.
std::unique_ptr<Host> StartKeyRecorder(Host& inner, const std::string& path,
                                       const std::string& settingsWords, std::string& error);

// A play left: the session's log up to this frame, and the play's place among the session's
// plays that reached their result, from 0. While the player's library is in use, a built-in
// play's own key log instead (from its first frame to its result), as play 0.
using PlayLeftHandler = std::function<void(const std::string& keyLog, int playIndex)>;

// A library play left: its own key log (from its first frame to its result), and the song and
// chart it was of.
using LibraryPlayLeftHandler =
    std::function<void(const std::string& playLog, const LibrarySong& song, const LibraryChart& chart)>;

// The same recorder keeping the session's log in memory as well (path may be empty: memory
// only), handing it to onPlayLeft on the frame the player leaves each play's result screen; with
// onLibraryPlayLeft, a library play's result goes there instead, with the play's own log.
std::unique_ptr<Host> StartSessionRecorder(Host& inner, const std::string& path,
                                           const std::string& settingsWords,
                                           PlayLeftHandler onPlayLeft, std::string& error,
                                           LibraryPlayLeftHandler onLibraryPlayLeft = nullptr);
