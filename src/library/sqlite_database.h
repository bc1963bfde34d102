// The library's two SQLite databases, opened, checked and set aside the same way. Every value
// goes in through a bound parameter, never into the text of a statement.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement;

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Opens (making it when missing) the database at path, or an in-memory one for an empty path.
  // False with *error when it cannot be opened or fails SQLite's quick check.
  bool Open(const std::filesystem::path& path, std::string* error);
  // Opens an existing database to read what it still holds, unchecked: a damaged one set aside.
  bool OpenToSalvage(const std::filesystem::path& path, std::string* error);
  void Close();
  bool Execute(const char* sql, std::string* error);  // statements without values or results
  bool Begin(std::string* error) { return Execute("BEGIN IMMEDIATE", error); }
  bool Commit(std::string* error) { return Execute("COMMIT", error); }
  void Rollback();
  int64_t UserVersion();  // PRAGMA user_version; -1 when it cannot be read
  int64_t LastInsertId() const;
  sqlite3* handle() const { return db_; }
  std::string ErrorText() const;
  // Whether the last failure lies in the file's own bytes (a failed check, a page that does not
  // read, no database at all) rather than in the system under it (a full disk, an I/O error, a
  // file it will not give, a lock held): only a damaged database is ever set aside.
  bool Damaged() const;

 private:
  bool OpenFile(const std::filesystem::path& path, int flags, std::string* error);
  sqlite3* db_ = nullptr;
};

class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& db, const char* sql);  // ok() says whether it was prepared
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  bool ok() const { return stmt_ != nullptr; }

  // Parameters from 1.
  void Bind(int index, int64_t value);
  void BindReal(int index, double value);
  void Bind(int index, const std::string& text);
  void BindBlob(int index, const void* bytes, size_t count);
  // Steps once: 1 with a row to read, 0 when done, -1 on an error.
  int Step();
  void Reset();  // ready to step again, the bindings kept for new ones
  int64_t Integer(int column);
  double Real(int column);
  std::string Text(int column);
  std::vector<uint8_t> Blob(int column);

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Moves the database at path with its -wal and -shm files aside, to PATH.damaged-N (the first
// N free): nothing is deleted. The new name, or "" when the file could not be moved.
std::filesystem::path SetDatabaseAside(const std::filesystem::path& path);
// Undoes SetDatabaseAside when no new database could be made in its place: whatever the failed
// attempt left at path goes, and the database set aside comes back, to be tried again later.
void PutDatabaseBack(const std::filesystem::path& aside, const std::filesystem::path& path);
