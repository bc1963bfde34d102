/*
 * Ties SQLite connections and prepared statements to objects that release them, and renames
 * database files to set a database aside or bring it back. Open connects through OpenFile, then
 * runs a check as an ordinary statement; after a failure, Damaged sorts faults in the file from
 * faults of the system. Error text and code belong to the connection's latest call, so they must
 * be read before it is used again.
 */
#include "library/sqlite_database.h"

#include <sqlite3.h>

#include <system_error>

SqliteDatabase::~SqliteDatabase() { Close(); }

void SqliteDatabase::Close() {
  // The v2 close accepts statements not yet finalized: the connection then lingers until the last
  // of them is.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string SqliteDatabase::ErrorText() const { return db_ != nullptr ? sqlite3_errmsg(db_) : "not open"; }

bool SqliteDatabase::OpenFile(const std::filesystem::path& path, int flags, std::string* error) {
  Close();
  const std::string name = path.empty() ? ":memory:" : path.u8string();
  // SQLite usually hands back a handle even when opening fails; it holds the error text and must
  // still be closed. Without SQLite's mutex, one connection must not be used by two threads at
  // once.
  if (sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    *error = ErrorText();
    Close();
    return false;
  }
  // A database busy in another copy of the game is waited for a while, not failed at once.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

bool SqliteDatabase::OpenToSalvage(const std::filesystem::path& path, std::string* error) {
  return OpenFile(path, SQLITE_OPEN_READONLY, error);
}

bool SqliteDatabase::Open(const std::filesystem::path& path, std::string* error) {
  if (!OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) return false;
  // A page that cannot be read ends the check with a message rather than "ok".
  SqliteStatement check(*this, "PRAGMA quick_check");
  // The check gives a single row "ok" or rows of faults, so the first row decides.
  const int step = check.ok() ? check.Step() : -1;
  const std::string verdict = step == 1 ? check.Text(0) : ErrorText();
  // Unlike a failure in OpenFile, this one leaves the connection open, so Damaged can still ask it
  // for the code.
  if (verdict != "ok") {
    *error = verdict;
    return false;
  }
  return true;
}

bool SqliteDatabase::Execute(const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  *error = message != nullptr ? message : ErrorText();
  sqlite3_free(message);
  return false;
}

void SqliteDatabase::Rollback() {
  // Some errors make SQLite roll back by itself; autocommit is then on again and a second ROLLBACK
  // would only fail.
  if (db_ != nullptr && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteDatabase::Damaged() const {
  if (db_ == nullptr) return false;  // not even opened: the system's doing
  // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
  // SQLITE_IOERR.
  switch (sqlite3_errcode(db_) & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
      return false;
    default:  // also a quick check that ran and found faults, whose code is no error
      return true;
  }
}

int64_t SqliteDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int64_t SqliteDatabase::UserVersion() {
  SqliteStatement version(*this, "PRAGMA user_version");
  return version.ok() && version.Step() == 1 ? version.Integer(0) : -1;
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) {
  if (db.handle() != nullptr && sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

// Finalizing null does nothing, so a statement that was never prepared needs no test.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void SqliteStatement::BindReal(int index, double value) { sqlite3_bind_double(stmt_, index, value); }

void SqliteStatement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go before the step.
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::BindBlob(int index, const void* bytes, size_t count) {
  // A null pointer would bind SQL NULL; the empty literal keeps a blob of no bytes a blob.
  sqlite3_bind_blob64(stmt_, index, count > 0 ? bytes : "", count, SQLITE_TRANSIENT);
}

int SqliteStatement::Step() {
  const int result = sqlite3_step(stmt_);
  return result == SQLITE_ROW ? 1 : result == SQLITE_DONE ? 0 : -1;
}

void SqliteStatement::Reset() { sqlite3_reset(stmt_); }

int64_t SqliteStatement::Integer(int column) { return sqlite3_column_int64(stmt_, column); }

double SqliteStatement::Real(int column) { return sqlite3_column_double(stmt_, column); }

std::string SqliteStatement::Text(int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The size is asked after the text, since fetching the text may convert the value and change its
  // length. SQL NULL reads as "".
  return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : "";
}

std::vector<uint8_t> SqliteStatement::Blob(int column) {
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  return bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(stmt_, column))
                          : std::vector<uint8_t>();
}

std::filesystem::path SetDatabaseAside(const std::filesystem::path& path) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path;
    aside += ".damaged-" + std::to_string(n);
    // With .damaged-1 and .damaged-2 present, the third turn takes .damaged-3.
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec) return {};
    // SQLite finds these files by the database's name, so they must follow the new one. They move
    // only once the database itself has.
    for (const char* end : {"-wal", "-shm"}) {
      std::filesystem::path from = path, to = aside;
      from += end, to += end;
      if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
    }
    return aside;
  }
  return {};
}

void PutDatabaseBack(const std::filesystem::path& aside, const std::filesystem::path& path) {
  std::error_code ec;
  for (const char* end : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path from = aside, to = path;
    from += end, to += end;
    // Removed even when nothing was set aside under that ending, so no log of the failed attempt
    // is left to be applied to the restored database.
    std::filesystem::remove(to, ec);
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, to, ec);
  }
}
