// A whole score server for a test or a bench: scripts/score-server.sh started on a game folder (a private
// PostgreSQL, the front end and two workers on loopback), stopped when the object goes, however
// the test ended.
#pragma once

#include <map>
#include <string>
#include <vector>

// What a command printed on its standard output, without the last line breaks.
std::string CommandOutput(const std::string& command);

class ScoreServerProcess {
 public:
  ScoreServerProcess() = default;
  ScoreServerProcess(const ScoreServerProcess&) = delete;
  ScoreServerProcess& operator=(const ScoreServerProcess&) = delete;
  ~ScoreServerProcess() { Stop(); }

  // script: scripts/score-server.sh; server: the lumaroc-server program; settings: config lines
  // ("name = value"), after the workers' memory bound of this build (none under the
  // sanitizers); workers: how many checking workers. False when the script printed no folder.
  bool Start(const std::string& script, const std::string& server, const std::string& gameFolder,
             const std::vector<std::string>& settings, int workers = 2);
  void Stop();

  std::string folder;                      // the script's folder, holding server.env
  std::string url;                         // SCORE_SERVER_URL
  std::string database;                    // SCORE_DATABASE, for psql
  std::map<std::string, std::string> env;  // every line of server.env

 private:
  std::string script_;
};
