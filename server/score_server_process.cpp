/*
 * Drives the score server's shell script: Start runs it, takes the folder it prints and loads that
 * folder's server.env into env, url and database. Stop hands the same folder back to the script. A
 * non-empty folder is what marks a server as running.
 */
#include "score_server_process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char piece[4096];
    for (size_t got; (got = std::fread(piece, 1, sizeof piece, pipe)) > 0;) out.append(piece, got);
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool ScoreServerProcess::Start(const std::string& script, const std::string& server,
                               const std::string& gameFolder, const std::vector<std::string>& settings,
                               int workers) {
  script_ = script;
  std::string command = "bash '" + script + "' start --content '" + gameFolder + "' --server '" + server +
                        "' --workers " + std::to_string(workers);
  // The workers' memory bound as the build allows it; the caller's settings may change it.
  command += " --set 'worker_memory_mib = " LUMAROC_WORKER_MEMORY_MIB "'";
  for (const std::string& line : settings) command += " --set '" + line + "'";
  folder = CommandOutput(command);
  if (folder.empty()) return false;
  std::ifstream lines(folder + "/server.env");
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    // Drops the surrounding quotes: a quoted value of five characters keeps the middle three.
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    env[line.substr(0, equals)] = value;
  }
  // A name that server.env lacks gives an empty string here, and Start still returns true.
  url = env["SCORE_SERVER_URL"];
  database = env["SCORE_DATABASE"];
  return true;
}

void ScoreServerProcess::Stop() {
  if (folder.empty()) return;
  std::system(("bash '" + script_ + "' stop '" + folder + "'").c_str());
  // Makes a second Stop, such as the destructor's after an explicit one, return at once.
  folder.clear();
}
