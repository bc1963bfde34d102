// The score server a player names (score_server = URL): HTTPS to any machine, plain HTTP only
// to this one, since a play sent in the clear can be read and changed on its way.
#pragma once

#include <string>

// What is wrong with url as a score server's address; empty when the game may send to it.
std::string ScoreServerProblem(const std::string& url);
// The address of one of the server's paths ("/api/plays"), whatever slash url ends with.
std::string ScoreServerPath(const std::string& url, const std::string& path);
