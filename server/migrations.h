// The schema's migration files (server/migrations/NNNN_name.sql), built into the program in the
// order of their numbers: migration N is kMigrations[N - 1].
#pragma once

#include <vector>

struct Migration {
  const char* name;
  const char* sql;
};
extern const std::vector<Migration> kMigrations;
