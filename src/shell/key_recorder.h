// The key log of a session: a host in front of the real one that reads every named key once a
// frame, answers the game from that reading, and writes each change as a key script line that
// lumaroc-sim replays to the same play.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"

// A recorder in front of `inner` writing to `path`, its header carrying `settingsWords` (the
// settings that change play); nullptr with `error` when the file cannot be written.
std::unique_ptr<Host> StartKeyRecorder(Host& inner, const std::string& path,
                                       const std::string& settingsWords, std::string& error);
