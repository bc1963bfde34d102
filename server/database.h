// PostgreSQL through libpq: one connection, queries with their values bound (never pasted into
// the text), results read by row and column, and the schema brought up to date from the
// migration files built into the program.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A query's answer: its rows of text values (a null is nullopt), or the server's reason.
struct QueryResult {
  bool ok = false;
  std::string error;  // one line
  std::vector<std::vector<std::optional<std::string>>> rows;
  int affected = 0;   // rows an INSERT, UPDATE or DELETE changed
  const std::string& At(size_t row, size_t column) const;  // "" for a null
  bool IsNull(size_t row, size_t column) const { return !rows[row][column]; }
};

// A value bound to a query: text, or bytes sent as binary (BYTEA), or null.
struct QueryValue {
  std::optional<std::string> value;
  bool binary = false;
  static QueryValue Text(std::string text) { return {std::move(text), false}; }
  static QueryValue Bytes(std::string bytes) { return {std::move(bytes), true}; }
  static QueryValue Number(long long n) { return {std::to_string(n), false}; }
  static QueryValue Null() { return {std::nullopt, false}; }
};

class Database {
 public:
  // Connects with a libpq connection string; false with the reason.
  bool Connect(const std::string& conninfo, std::string& error);
  bool Connected() const;
  // Drops a broken connection and connects again with the same string.
  bool Reconnect(std::string& error);
  // $1, $2, ... in sql take values in order. Columns of type BYTEA come back as their bytes.
  QueryResult Run(const std::string& sql, const std::vector<QueryValue>& values = {});
  // Several statements without values in one round trip (a migration file).
  QueryResult RunScript(const std::string& sql);
  // A connection lost mid-query (the server restarted): true after a Run that failed for it.
  bool LostConnection() const;

 private:
  struct Closer {
    void operator()(PGconn* c) const { PQfinish(c); }
  };
  std::unique_ptr<PGconn, Closer> connection_;
  std::string conninfo_;
};

// Applies every migration the database has not had, in order, each in a transaction of its own,
// under an advisory lock so that processes starting together apply each once. The schema's
// version afterwards in version.
bool MigrateDatabase(Database& db, int& version, std::string& error);
// The number of the newest migration built into the program.
int NewestMigration();
