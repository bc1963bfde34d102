// lumaroc-server's settings: a config file of `name = value` lines (# starts a comment), then
// the command line's --name VALUE, which win.
#pragma once

#include <string>
#include <vector>

struct ServerConfig {
  std::string listen = "127.0.0.1:8080";  // HOST:PORT; port 0 takes a free one
  std::string portFile;                   // written with the port listened on
  std::string database = "dbname=lumaroc";  // a libpq connection string
  std::vector<std::string> content;       // game folders whose built-in songs have boards
  std::vector<std::string> trustedProxies;  // addresses whose X-Forwarded-For is believed
  int httpThreads = 16;
  int maxBodyBytes = 1024 * 1024;
  int submissionsPerMinutePerKey = 30;
  int requestsPerMinutePerAddress = 600;
  int leaseSeconds = 60;
  int checkCpuMilliseconds = 2000;
  int workerMemoryMiB = 2048;             // 0: no limit (the sanitizers need the room)
  int maxAttempts = 3;                    // checks that died before a play is refused
  std::string workerName;                 // default: host name and process number
};

// Reads the config file (when a --config is given) and the options; false with a one-line
// message. `rest` gets the arguments that are not options (the command and its words).
bool ReadServerConfig(int argc, char** argv, ServerConfig& config, std::vector<std::string>& rest,
                      std::string& error);
// The usage text of --help.
const char* ServerUsage();
