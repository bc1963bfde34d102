/*
 * Fills a ServerConfig from config files and then from the command line. Both sources end in
 * Apply, which matches a setting by name and stores it, so they accept the same names and ranges.
 * ReadServerConfig runs ReadFile for each --config first and applies the other options afterwards.
 * The first problem stops the reading with a reason in error, and settings applied before it stay
 * in config.
 */
#include "server_config.h"

#include <fstream>
#include <sstream>

#include "os/number_text.h"
#include "os/utf.h"

namespace {

// Carriage returns count as blanks, so a file with CRLF line ends reads the same as one with LF.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A row ties a setting's name to the int member it fills, so a new whole-number setting needs a
// row in the table below and no code in Apply.
struct WholeSetting {
  const char* name;
  int ServerConfig::*field;
  int low, high;
};
constexpr WholeSetting kWholeSettings[] = {
    {"http_threads", &ServerConfig::httpThreads, 1, 1024},
    {"max_body_bytes", &ServerConfig::maxBodyBytes, 1024, 64 * 1024 * 1024},
    {"submissions_per_minute_per_key", &ServerConfig::submissionsPerMinutePerKey, 1, 100000},
    {"requests_per_minute_per_address", &ServerConfig::requestsPerMinutePerAddress, 1, 1000000},
    {"lease_seconds", &ServerConfig::leaseSeconds, 1, 3600},
    {"check_cpu_ms", &ServerConfig::checkCpuMilliseconds, 10, 600000},
    {"worker_memory_mib", &ServerConfig::workerMemoryMiB, 0, 1024 * 1024},
    {"max_attempts", &ServerConfig::maxAttempts, 1, 100},
};

// One setting by its name; false with the reason.
bool Apply(ServerConfig& config, const std::string& name, const std::string& value,
           std::string& error) {
  if (name == "listen") {
    config.listen = value;
  } else if (name == "port_file") {
    config.portFile = value;
  } else if (name == "database") {
    config.database = value;
  } else if (name == "content") {
    // Repeated settings append, so folders given on the command line add to those of the config
    // file, while single settings such as listen are replaced by the later value.
    config.content.push_back(value);
  } else if (name == "trusted_proxy") {
    config.trustedProxies.push_back(value);
  } else if (name == "worker_name") {
    config.workerName = value;
  } else {
    for (const WholeSetting& s : kWholeSettings) {
      if (name != s.name) continue;
      // The row's member pointer picks the field to fill: for lease_seconds, config.*s.field is
      // config.leaseSeconds.
      if (!ParseWholeNumber(value, s.low, s.high, config.*s.field)) {
        error = "'" + Printable(value) + "' is not a whole number from " + std::to_string(s.low) +
                " to " + std::to_string(s.high);
        return false;
      }
      return true;
    }
    error = "no setting '" + Printable(name) + "'";
    return false;
  }
  return true;
}

bool ReadFile(const std::string& path, ServerConfig& config, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A # starts a comment anywhere in the line, even inside a value, so no value in a config file
    // can contain one.
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = Trimmed(line);
    if (line.empty()) continue;
    // Splits at the first equals sign, so a value may hold more of them: "database = host=db
    // dbname=scores" gives the value "host=db dbname=scores".
    const size_t equals = line.find('=');
    std::string why;
    if (equals == std::string::npos) {
      why = "not NAME = VALUE";
    } else if (Apply(config, Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)), why)) {
      continue;
    }
    // Reached both by a line without an equals sign and by one Apply turned down; the message
    // starts with the path and line number, as in "server.conf:3: ".
    error = path + ":" + std::to_string(number) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

const char* ServerUsage() {
  return "usage: lumaroc-server COMMAND [--config FILE] [--NAME VALUE]...\n"
         "The score server: plays come in signed, are checked by replaying their key logs through\n"
         "the game's own frames, and only the replay's results enter the boards.\n"
         "Commands:\n"
         "  serve                 the HTTP front end: submissions, the boards' web pages, /health\n"
         "  work                  a checking worker: replays queued plays until stopped\n"
         "  migrate               brings the database's schema up to date and exits\n"
         "  admin remove-play ID  takes a play off the boards (kept as removed)\n"
         "  admin remove-player NAME  takes a player and their plays off the boards\n"
         "  admin plays --rules N lists the plays checked under rules version N\n"
         "Settings (in the config file as `name = value`, or as --name VALUE):\n"
         "  listen HOST:PORT      where serve listens (default 127.0.0.1:8080; port 0: any free)\n"
         "  port_file FILE        serve writes the port it listens on into FILE\n"
         "  database CONNINFO     the libpq connection string (default dbname=lumaroc)\n"
         "  content FOLDER        a game folder whose songs have boards (may repeat)\n"
         "  trusted_proxy ADDR    a reverse proxy whose X-Forwarded-For is believed (may repeat)\n"
         "  http_threads N        requests served at once (default 16)\n"
         "  max_body_bytes N      the largest request body (default 1048576)\n"
         "  submissions_per_minute_per_key N, requests_per_minute_per_address N  rate limits\n"
         "  lease_seconds N       how long a worker holds a play it checks (default 60)\n"
         "  check_cpu_ms N        CPU time one replay may take (default 2000)\n"
         "  worker_memory_mib N   a worker's address space, 0 for no limit (default 2048)\n"
         "  max_attempts N        checks that may die before a play is refused (default 3)\n"
         "  worker_name NAME      the name a worker leases plays under\n"
         "Exit status: 0 after a normal end, 1 when something failed, 2 for a wrong command line.\n";
}

bool ReadServerConfig(int argc, char** argv, ServerConfig& config, std::vector<std::string>& rest,
                      std::string& error) {
  // Files are read in a pass of their own so that options win over them wherever --config stands.
  // A --config in last place has no value and is left for the second pass to report.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--config" && !ReadFile(argv[i + 1], config, error)) return false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Words without leading dashes are the command and its arguments, kept in order for the
    // caller.
    if (arg.rfind("--", 0) != 0) {
      rest.push_back(arg);
      continue;
    }
    if (i + 1 == argc) {
      error = arg + " needs a value";
      return false;
    }
    // The next word is taken as the value whatever it looks like, and i moves past it so that it
    // does not land in rest: "--lease_seconds 30 work" leaves just "work" there.
    const std::string value = argv[++i];
    if (arg == "--config") continue;
    std::string name = arg.substr(2);
    // Lets an option be typed with dashes: --lease-seconds becomes lease_seconds, the spelling
    // Apply compares with.
    for (char& c : name)
      if (c == '-') c = '_';
    if (!Apply(config, name, value, error)) {
      error = arg + ": " + error;
      return false;
    }
  }
  return true;
}
