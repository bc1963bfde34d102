/*
 * Wraps one libpq connection: a query goes in as text with bound values and comes back as a
 * QueryResult, whose ok and error the caller must look at. Until Connect has succeeded, Run and
 * RunScript only report that there is no connection. MigrateDatabase is built on these two: it
 * takes an advisory lock, reads the schema's version and applies the migrations above it, one
 * transaction at a time.
 */
#include "database.h"

#include <cstdlib>

#include "migrations.h"

namespace {

std::string OneLine(const char* text) {
  std::string line = text ? text : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  for (char& c : line)
    if (c == '\n' || c == '\t') c = ' ';
  return line;
}

}  // namespace

const std::string& QueryResult::At(size_t row, size_t column) const {
  // A null cell needs a string that outlives the call to refer to. Other references point into
  // rows and die with the result.
  static const std::string empty;
  const auto& cell = rows.at(row).at(column);
  return cell ? *cell : empty;
}

bool Database::Connect(const std::string& conninfo, std::string& error) {
  // Kept before the attempt, so that Reconnect has the string even when this one fails.
  conninfo_ = conninfo;
  connection_.reset(PQconnectdb(conninfo.c_str()));
  if (!connection_ || PQstatus(connection_.get()) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before the reset frees it.
    error = "cannot connect to PostgreSQL: " +
            OneLine(connection_ ? PQerrorMessage(connection_.get()) : "out of memory");
    connection_.reset();
    return false;
  }
  // Every answer in one encoding, whatever the server's default.
  PQsetClientEncoding(connection_.get(), "UTF8");
  return true;
}

bool Database::Connected() const {
  // PQstatus is libpq's last known state, without a round trip: a server that went away shows here
  // only after a query has failed.
  return connection_ && PQstatus(connection_.get()) == CONNECTION_OK;
}

bool Database::Reconnect(std::string& error) { return Connect(conninfo_, error); }

bool Database::LostConnection() const { return !Connected(); }

QueryResult Database::Run(const std::string& sql, const std::vector<QueryValue>& values) {
  QueryResult result;
  if (!connection_) {
    result.error = "no connection to PostgreSQL";
    return result;
  }
  std::vector<const char*> texts;
  std::vector<int> lengths, formats;
  for (const QueryValue& v : values) {
    // A null pointer is SQL NULL, while an empty string has a pointer and length 0. The pointers
    // lead into values, which outlives the call.
    texts.push_back(v.value ? v.value->data() : nullptr);
    lengths.push_back(v.value ? static_cast<int>(v.value->size()) : 0);
    formats.push_back(v.binary ? 1 : 0);
  }
  struct Clear {
    void operator()(PGresult* r) const { PQclear(r); }
  };
  // Text results, but BYTEA columns are asked for as encode(..., 'hex') by the queries that read
  // them, so one result format serves every query.
  std::unique_ptr<PGresult, Clear> answer(PQexecParams(
      connection_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr, texts.data(),
      lengths.data(), formats.data(), 0));
  const ExecStatusType status = answer ? PQresultStatus(answer.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    result.error = OneLine(answer ? PQresultErrorMessage(answer.get())
                                  : PQerrorMessage(connection_.get()));
    if (result.error.empty()) result.error = "the query failed";
    return result;
  }
  const int rows = PQntuples(answer.get()), columns = PQnfields(answer.get());
  result.rows.resize(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      result.rows[static_cast<size_t>(r)].push_back(
          PQgetisnull(answer.get(), r, c)
              ? std::nullopt
              : std::optional<std::string>(std::string(PQgetvalue(answer.get(), r, c),
                                                       static_cast<size_t>(PQgetlength(answer.get(), r, c)))));
  // PQcmdTuples gives an empty string for a command that counts no rows, which atoi turns into 0.
  result.affected = std::atoi(PQcmdTuples(answer.get()));
  result.ok = true;
  return result;
}

QueryResult Database::RunScript(const std::string& sql) {
  QueryResult result;
  if (!connection_) {
    result.error = "no connection to PostgreSQL";
    return result;
  }
  PGresult* answer = PQexec(connection_.get(), sql.c_str());
  const ExecStatusType status = answer ? PQresultStatus(answer) : PGRES_FATAL_ERROR;
  // PQexec stops at the first statement that fails and returns the last result only, so one status
  // speaks for the whole script.
  result.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!result.ok) {
    result.error = OneLine(answer ? PQresultErrorMessage(answer) : PQerrorMessage(connection_.get()));
    if (result.error.empty()) result.error = "the statements failed";
  }
  PQclear(answer);
  return result;
}

int NewestMigration() { return static_cast<int>(kMigrations.size()); }

bool MigrateDatabase(Database& db, int& version, std::string& error) {
  // One key for the advisory lock: the schema's own.
  constexpr const char* kLock = "SELECT pg_advisory_lock(72310511)";
  constexpr const char* kUnlock = "SELECT pg_advisory_unlock(72310511)";
  QueryResult locked = db.Run(kLock);
  if (!locked.ok) {
    error = locked.error;
    return false;
  }
  // The rollback comes first, since PostgreSQL refuses other statements, the unlock too, inside a
  // failed transaction. The lock belongs to the session, so ROLLBACK alone would not free it.
  auto fail = [&](const std::string& why) {
    db.Run("ROLLBACK");
    db.Run(kUnlock);
    error = why;
    return false;
  };
  QueryResult made = db.Run(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
      "applied_at TIMESTAMPTZ NOT NULL DEFAULT now())");
  if (!made.ok) return fail(made.error);
  QueryResult current = db.Run("SELECT coalesce(max(version), 0) FROM schema_migrations");
  if (!current.ok) return fail(current.error);
  version = std::atoi(current.At(0, 0).c_str());
  if (version > NewestMigration())
    return fail("the database's schema " + std::to_string(version) +
                " is newer than this program's " + std::to_string(NewestMigration()));
  for (int next = version + 1; next <= NewestMigration(); ++next) {
    // Migration n sits at index n - 1: a database at 3 with 5 built in gets indexes 3 and 4.
    const Migration& m = kMigrations[static_cast<size_t>(next - 1)];
    QueryResult begun = db.Run("BEGIN");
    if (!begun.ok) return fail(begun.error);
    // A migration file holds several statements: sent as one simple query, without values.
    QueryResult applied = db.RunScript(m.sql);
    if (!applied.ok) return fail(std::string(m.name) + ": " + applied.error);
    // Inside the migration's own transaction, so that the schema and its recorded number change
    // together or not at all.
    QueryResult noted = db.Run("INSERT INTO schema_migrations (version) VALUES ($1)",
                               {QueryValue::Number(next)});
    if (!noted.ok) return fail(noted.error);
    QueryResult committed = db.Run("COMMIT");
    if (!committed.ok) return fail(committed.error);
    version = next;
  }
  db.Run(kUnlock);
  return true;
}
