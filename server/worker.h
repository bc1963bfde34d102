// lumaroc-server work: a checking worker. Leases the oldest queued play, replays it, writes the
// replay's result while the lease is still its own, and goes on until stopped. A worker killed
// mid-play leaves its lease to run out, and the play is taken again; it keeps nothing else, so
// any number can run against one database.
#pragma once

#include <atomic>
#include <vector>

#include "content_facts.h"
#include "server_config.h"

// Works until stop becomes true; the process's exit status. Each content's scratch folder is the
// worker's own.
int RunWorker(const ServerConfig& config, const std::vector<ContentFacts>& contents,
              const std::vector<std::string>& scratchFolders, std::atomic<bool>& stop);
