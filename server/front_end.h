// lumaroc-server serve: the HTTP front end. Takes signed submissions into the queue, answers
// a play's state, serves the boards' pages and /health. It keeps nothing between requests but
// its rate counts: any number of front ends can serve one database.
#pragma once

#include <atomic>
#include <vector>

#include "content_facts.h"
#include "server_config.h"

// Serves until stop becomes true (or the listening fails); the process's exit status.
int ServeFrontEnd(const ServerConfig& config, const std::vector<ContentFacts>& contents,
                  std::atomic<bool>& stop);
