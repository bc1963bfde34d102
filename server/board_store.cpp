/*
 * Takes a play from submission to score board in PostgreSQL. StoreSubmission ties the name to a
 * key and inserts the play, LeaseNextPlay hands waiting plays to workers, and FinishPlay or
 * RefuseLeasedPlay ends the check with state 'board' or 'refused'. The board readers then show
 * plays in state 'board' whose own removed_at and whose player's removed_at are both null. Workers
 * share nothing but the rows: the state, lease_worker, lease_until and attempts columns decide who
 * may write a result. Database failures come back as error text, apart from answers such as
 * "refused" or "not found".
 */
#include "board_store.h"

#include <sodium.h>

#include <cstdlib>

namespace {

// atoi gives 0 for text that does not start with a number, so the queries coalesce nullable
// columns to the default they want before the value gets here. Ids are read with atoll instead,
// because they are long long.
int Whole(const QueryResult& r, size_t row, size_t column) {
  return std::atoi(r.At(row, column).c_str());
}

// Built from pointer and size, so a zero byte inside the key does not cut it short.
std::string KeyBytes(const Submission& s) {
  return std::string(reinterpret_cast<const char*>(s.publicKey.data()), s.publicKey.size());
}

// The columns a play page shows, in the order PlayFromRow reads them.
constexpr const char* kPlayColumns =
    "p.id, pl.name, p.state, coalesce(p.refusal, ''), p.content, "
    "to_char(p.submitted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI'), p.key_log, "
    "coalesce(p.timing_csv, ''), p.game_version, coalesce(p.song, -1), coalesce(p.level, 0), "
    "coalesce(p.points, 0), coalesce(p.possible, 0), coalesce(p.grade, 0), coalesce(p.great, 0), "
    "coalesce(p.good, 0), coalesce(p.miss, 0), p.rules_version, coalesce(p.exact, false), "
    "(p.removed_at IS NOT NULL OR pl.removed_at IS NOT NULL), coalesce(p.title, ''), "
    "coalesce(p.artist, '')";

// Reads by position: the numbers here must match the order of kPlayColumns. A column added in the
// middle of that list shifts all the later indexes, so new ones are easiest to append at the end,
// as title and artist at 20 and 21.
PlayDetails PlayFromRow(const QueryResult& r, size_t row) {
  PlayDetails d;
  d.id = std::atoll(r.At(row, 0).c_str());
  d.player = r.At(row, 1);
  d.state = r.At(row, 2);
  d.refusal = r.At(row, 3);
  d.content = r.At(row, 4);
  d.date = r.At(row, 5);
  d.keyLog = r.At(row, 6);
  d.timingCsv = r.At(row, 7);
  d.gameVersion = r.At(row, 8);
  d.song = Whole(r, row, 9);
  d.level = Whole(r, row, 10);
  d.points = Whole(r, row, 11);
  d.possible = Whole(r, row, 12);
  d.grade = Whole(r, row, 13);
  d.great = Whole(r, row, 14);
  d.good = Whole(r, row, 15);
  d.miss = Whole(r, row, 16);
  d.rules = Whole(r, row, 17);
  // PostgreSQL writes a boolean as "t" or "f" in text form.
  d.exact = r.At(row, 18) == "t";
  // True when either the play itself or its player was removed.
  d.removed = r.At(row, 19) == "t";
  d.title = r.At(row, 20);
  d.artist = r.At(row, 21);
  return d;
}

// Every row of a query of kPlayColumns; none, with the reason, when it failed.
std::vector<PlayDetails> PlaysOf(const QueryResult& r, std::string& error) {
  std::vector<PlayDetails> plays;
  error = r.ok ? "" : r.error;
  for (size_t i = 0; r.ok && i < r.rows.size(); ++i) plays.push_back(PlayFromRow(r, i));
  return plays;
}

}  // namespace

// Works in three steps: claim the name, read back who owns it, insert the play. A refusal sets
// reason and a database failure sets error, both with ok false; a repeated submission is a success
// with duplicate set and the id of the row already there.
StoredSubmission StoreSubmission(Database& db, const Submission& s) {
  StoredSubmission stored;
  // The name goes to the first key that claims it; a key plays under one name.
  QueryResult claimed = db.Run(
      "INSERT INTO players (name, public_key) VALUES ($1, $2) ON CONFLICT DO NOTHING",
      {QueryValue::Text(s.player), QueryValue::Bytes(KeyBytes(s))});
  // A name or key that is already taken is not a failure here, since ON CONFLICT DO NOTHING skips
  // the insert quietly. The SELECT that follows finds out which case it was.
  if (!claimed.ok) {
    stored.error = claimed.error;
    return stored;
  }
  QueryResult owner = db.Run(
      "SELECT id, public_key = $2, removed_at IS NOT NULL FROM players WHERE name = $1",
      {QueryValue::Text(s.player), QueryValue::Bytes(KeyBytes(s))});
  if (!owner.ok) {
    stored.error = owner.error;
    return stored;
  }
  // The insert was skipped and yet nobody has this name, so the conflict was on the key: it is
  // already registered with a different name.
  if (owner.rows.empty()) {
    stored.reason = "this key plays under another name";
    return stored;
  }
  // The comparison public_key = $2 was made by the database, so this covers both a name claimed
  // just now and one claimed long ago.
  if (owner.At(0, 1) != "t") {
    stored.reason = "the name belongs to another key";
    return stored;
  }
  // A removed player's row stays in the table, so the name and key remain taken and cannot be
  // registered afresh to get back in.
  if (owner.At(0, 2) == "t") {
    stored.reason = "the player was removed";
    return stored;
  }
  const std::string signature(reinterpret_cast<const char*>(s.signature.data()), s.signature.size());
  const SentLibraryChart& c = s.library;
  // Library columns stay NULL for a play of built-in content. ReadLibraryBoards and LeaseNextPlay
  // rely on this, as they recognise a library play by its library_kind.
  const auto ifLibrary = [&s](QueryValue value) { return s.isLibrary ? value : QueryValue::Null(); };
  // The digest identifies a submission. When it is already stored, DO NOTHING makes RETURNING
  // yield no row, and that is how a duplicate is told from a new play below.
  QueryResult inserted = db.Run(
      "INSERT INTO plays (player_id, digest, game_version, rules_version, content, play_index, "
      "key_log, signature, library_kind, chart_file, chart_position, sync_offset_ms, "
      "music_frames, title, artist) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, "
      "$13, $14, $15) ON CONFLICT (digest) DO NOTHING RETURNING id",
      {QueryValue::Text(owner.At(0, 0)), QueryValue::Bytes(SubmissionDigest(s)),
       QueryValue::Text(s.gameVersion), QueryValue::Number(s.rules), QueryValue::Text(s.content),
       QueryValue::Number(s.play), QueryValue::Text(s.keyLog), QueryValue::Bytes(signature),
       ifLibrary(QueryValue::Text(c.kind)), ifLibrary(QueryValue::Bytes(c.chartFile)),
       ifLibrary(QueryValue::Number(c.position)), ifLibrary(QueryValue::Number(c.syncOffsetMs)),
       ifLibrary(QueryValue::Number(c.musicFrames)), ifLibrary(QueryValue::Text(c.title)),
       ifLibrary(QueryValue::Text(c.artist))});
  if (!inserted.ok) {
    stored.error = inserted.error;
    return stored;
  }
  if (!inserted.rows.empty()) {
    stored.id = std::atoll(inserted.At(0, 0).c_str());
    stored.ok = true;
    return stored;
  }
  // Sent before: answer with the first row's id, so a client that repeats a submission gets the
  // same play again instead of a second one.
  QueryResult first = db.Run("SELECT id FROM plays WHERE digest = $1",
                             {QueryValue::Bytes(SubmissionDigest(s))});
  // The insert met this digest a moment ago, so an empty result means the row went away between
  // the two statements.
  if (!first.ok || first.rows.empty()) {
    stored.error = first.ok ? "the play vanished while it was stored" : first.error;
    return stored;
  }
  stored.id = std::atoll(first.At(0, 0).c_str());
  stored.duplicate = true;
  stored.ok = true;
  return stored;
}

// First gives up on plays that used all their attempts, then leases the lowest id that is queued
// or whose lease has expired. The order matters, because the second statement does not look at
// attempts and would lease a hopeless play again. With maxAttempts 3, attempts becomes 1, 2 and 3
// as the play is leased; when the third lease runs out, the next call refuses it.
std::optional<LeasedPlay> LeaseNextPlay(Database& db, const std::string& worker, int leaseSeconds,
                                        int maxAttempts, std::string& error) {
  QueryResult given_up = db.Run(
      "UPDATE plays SET state = 'refused', refusal = 'the replay could not finish', "
      "checked_at = now(), lease_worker = NULL, lease_until = NULL "
      "WHERE state = 'checking' AND lease_until < now() AND attempts >= $1",
      {QueryValue::Number(maxAttempts)});
  if (!given_up.ok) {
    error = given_up.error;
    return std::nullopt;
  }
  // FOR UPDATE SKIP LOCKED lets workers ask at the same time: each passes over a row another is
  // just taking instead of waiting for it or taking it too. Attempts is raised at the lease, not
  // at the result, so a worker that dies still uses one up. An expired play keeps its id and so
  // goes ahead of newer ones.
  QueryResult leased = db.Run(
      "UPDATE plays SET state = 'checking', lease_worker = $1, "
      "lease_until = now() + make_interval(secs => $2), attempts = attempts + 1 "
      "WHERE id = (SELECT id FROM plays WHERE state = 'queued' "
      "OR (state = 'checking' AND lease_until < now()) ORDER BY id "
      "FOR UPDATE SKIP LOCKED LIMIT 1) "
      "RETURNING id, content, rules_version, play_index, key_log, coalesce(library_kind, ''), "
      "encode(chart_file, 'hex'), coalesce(chart_position, 0), coalesce(sync_offset_ms, 0), "
      "coalesce(music_frames, 0), coalesce(title, ''), coalesce(artist, '')",
      {QueryValue::Text(worker), QueryValue::Number(leaseSeconds)});
  if (!leased.ok) {
    error = leased.error;
    return std::nullopt;
  }
  // From here nullopt with an empty error means that there is nothing to check, which a worker can
  // tell from a database failure.
  error.clear();
  if (leased.rows.empty()) return std::nullopt;
  LeasedPlay play;
  play.id = std::atoll(leased.At(0, 0).c_str());
  play.content = leased.At(0, 1);
  play.rules = Whole(leased, 0, 2);
  play.playIndex = Whole(leased, 0, 3);
  play.keyLog = leased.At(0, 4);
  play.isLibrary = !leased.At(0, 5).empty();
  if (play.isLibrary) {
    SentLibraryChart& c = play.library;
    c.kind = leased.At(0, 5);
    // The chart file travels as hex text, two digits to a byte: the text "4d54" needs a buffer of
    // 2 bytes. The buffer is sized before decoding and then cut to the count that was written.
    const std::string hex = leased.At(0, 6);
    c.chartFile.assign(hex.size() / 2, '\0');
    size_t written = 0;
    sodium_hex2bin(reinterpret_cast<uint8_t*>(c.chartFile.data()), c.chartFile.size(), hex.data(),
                   hex.size(), nullptr, &written, nullptr);
    c.chartFile.resize(written);
    c.position = Whole(leased, 0, 7);
    c.syncOffsetMs = Whole(leased, 0, 8);
    c.musicFrames = Whole(leased, 0, 9);
    c.title = leased.At(0, 10);
    c.artist = leased.At(0, 11);
  }
  return play;
}

// The lease is checked in the UPDATE's own WHERE, so no other worker can slip in between check and
// write. Only the state and the worker's name are compared, not lease_until: a late result still
// counts as long as nobody else has taken the play. False with an empty error means the lease was
// lost.
bool FinishPlay(Database& db, long long id, const std::string& worker, const CheckedPlay& play,
                std::string& error) {
  // A refused play stores no counts or points; it takes the same lease test in RefuseLeasedPlay.
  if (!play.accepted) return RefuseLeasedPlay(db, id, worker, play.refusal, error);
  QueryResult done = db.Run(
      "UPDATE plays SET state = 'board', checked_at = now(), refusal = NULL, lease_worker = NULL, "
      "lease_until = NULL, song = $3, level = $4, great = $5, good = $6, miss = $7, points = $8, "
      "possible = $9, grade = $10, exact = $11, timing_csv = $12 "
      "WHERE id = $1 AND state = 'checking' AND lease_worker = $2",
      {QueryValue::Number(id), QueryValue::Text(worker), QueryValue::Number(play.song),
       QueryValue::Number(play.level), QueryValue::Number(play.great),
       QueryValue::Number(play.good), QueryValue::Number(play.miss),
       QueryValue::Number(play.points), QueryValue::Number(play.possible),
       QueryValue::Number(play.grade), QueryValue::Text(play.exact ? "true" : "false"),
       QueryValue::Text(play.timingCsv)});
  error = done.ok ? "" : done.error;
  return done.ok && done.affected == 1;
}

// Keeps the same lease rule as FinishPlay: the row changes only while it is 'checking' under this
// worker. Afterwards the play is neither queued nor checking, so LeaseNextPlay will not pick it up
// again.
bool RefuseLeasedPlay(Database& db, long long id, const std::string& worker,
                      const std::string& reason, std::string& error) {
  QueryResult done = db.Run(
      "UPDATE plays SET state = 'refused', refusal = $3, checked_at = now(), lease_worker = NULL, "
      "lease_until = NULL WHERE id = $1 AND state = 'checking' AND lease_worker = $2",
      {QueryValue::Number(id), QueryValue::Text(worker), QueryValue::Text(reason)});
  error = done.ok ? "" : done.error;
  return done.ok && done.affected == 1;
}

// The rank is one more than the number of players' best plays that beat this one on the same
// content, song and level. If the others' bests are 900, 850 and 700, a best play of 800 has two
// ahead of it and ranks 3. Equal points go to the earlier submission, then the lower id; this must
// stay the same order as in ReadBoard, or the two would show different ranks. Plays not on the
// board get 0.
std::optional<PlayStatus> ReadPlayStatus(Database& db, long long id, std::string& error) {
  QueryResult r = db.Run(
      "SELECT p.id, p.state, coalesce(p.refusal, ''), "
      "CASE WHEN p.state = 'board' THEN (SELECT count(*) + 1 FROM ("
      "  SELECT DISTINCT ON (q.player_id) q.player_id, q.points, q.submitted_at, q.id FROM plays q "
      "  JOIN players o ON o.id = q.player_id "
      "  WHERE q.state = 'board' AND q.removed_at IS NULL AND o.removed_at IS NULL "
      "  AND q.content = p.content AND q.song = p.song AND q.level = p.level "
      "  ORDER BY q.player_id, q.points DESC, q.submitted_at, q.id) best "
      "  WHERE best.points > p.points OR (best.points = p.points AND "
      "  (best.submitted_at, best.id) < (p.submitted_at, p.id))) ELSE 0 END "
      "FROM plays p WHERE p.id = $1",
      {QueryValue::Number(id)});
  if (!r.ok) {
    error = r.error;
    return std::nullopt;
  }
  error.clear();
  // An unknown id is not a failure: nullopt with error left empty.
  if (r.rows.empty()) return std::nullopt;
  PlayStatus status;
  status.id = id;
  status.state = r.At(0, 1);
  status.refusal = r.At(0, 2);
  status.rank = Whole(r, 0, 3);
  return status;
}

// The inner query keeps one play per player: DISTINCT ON takes the first row of each player_id, so
// its ORDER BY must start with that column and then put the best play first. The outer query sorts
// those by points. If A has 900 and 950 and B reached 950 earlier, A's 900 is dropped, B ranks 1
// and A ranks 2. row_number never shares a rank, and the limit counts players, not plays.
std::vector<BoardRow> ReadBoard(Database& db, const std::string& content, int song, int level,
                                int limit, std::string& error) {
  QueryResult r = db.Run(
      "SELECT row_number() OVER (ORDER BY points DESC, submitted_at, id), id, name, points, grade, "
      "great, good, miss, rules_version, exact, "
      "to_char(submitted_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI') FROM ("
      "  SELECT DISTINCT ON (p.player_id) p.id, pl.name, p.points, p.grade, p.great, p.good, "
      "  p.miss, p.rules_version, p.exact, p.submitted_at FROM plays p "
      "  JOIN players pl ON pl.id = p.player_id "
      "  WHERE p.state = 'board' AND p.removed_at IS NULL AND pl.removed_at IS NULL "
      "  AND p.content = $1 AND p.song = $2 AND p.level = $3 "
      "  ORDER BY p.player_id, p.points DESC, p.submitted_at, p.id) best "
      "ORDER BY points DESC, submitted_at, id LIMIT $4",
      {QueryValue::Text(content), QueryValue::Number(song), QueryValue::Number(level),
       QueryValue::Number(limit)});
  std::vector<BoardRow> rows;
  if (!r.ok) {
    error = r.error;
    return rows;
  }
  error.clear();
  for (size_t i = 0; i < r.rows.size(); ++i) {
    BoardRow row;
    row.rank = Whole(r, i, 0);
    row.play = std::atoll(r.At(i, 1).c_str());
    row.player = r.At(i, 2);
    row.points = Whole(r, i, 3);
    row.grade = Whole(r, i, 4);
    row.great = Whole(r, i, 5);
    row.good = Whole(r, i, 6);
    row.miss = Whole(r, i, 7);
    row.rules = Whole(r, i, 8);
    row.exact = r.At(i, 9) == "t";
    row.date = r.At(i, 10);
    rows.push_back(row);
  }
  return rows;
}

// Does not filter by state or removal, so a queued, refused or removed play is found too; callers
// look at state and removed. Before a check has filled them in, song reads as -1 and the counts as
// 0.
std::optional<PlayDetails> ReadPlay(Database& db, long long id, std::string& error) {
  QueryResult r = db.Run(std::string("SELECT ") + kPlayColumns +
                             " FROM plays p JOIN players pl ON pl.id = p.player_id WHERE p.id = $1",
                         {QueryValue::Number(id)});
  if (!r.ok) {
    error = r.error;
    return std::nullopt;
  }
  error.clear();
  if (r.rows.empty()) return std::nullopt;
  return PlayFromRow(r, 0);
}

std::vector<PlayDetails> ReadPlayerPlays(Database& db, const std::string& name, bool& known,
                                         std::string& error) {
  std::vector<PlayDetails> plays;
  QueryResult player = db.Run("SELECT id FROM players WHERE name = $1 AND removed_at IS NULL",
                              {QueryValue::Text(name)});
  // known separates two empty answers: a player without plays on a board (true) and a name that is
  // absent or removed (false). When the lookup itself failed, known is false as well, and error
  // says why.
  known = player.ok && !player.rows.empty();
  error = player.ok ? "" : player.error;
  if (!known) return plays;
  // The id breaks ties between plays submitted at the same moment, so the order is stable; only
  // the newest 200 are returned.
  QueryResult r = db.Run(std::string("SELECT ") + kPlayColumns +
                             " FROM plays p JOIN players pl ON pl.id = p.player_id "
                             "WHERE pl.name = $1 AND p.state = 'board' AND p.removed_at IS NULL "
                             "ORDER BY p.submitted_at DESC, p.id DESC LIMIT 200",
                         {QueryValue::Text(name)});
  return PlaysOf(r, error);
}

// Only a play not yet removed matches, so the first removal time is kept, and removing it again
// gives the error "no play 12 to remove", just as an unknown id does.
bool RemovePlay(Database& db, long long id, std::string& error) {
  QueryResult r = db.Run(
      "UPDATE plays SET removed_at = now() WHERE id = $1 AND removed_at IS NULL",
      {QueryValue::Number(id)});
  error = r.ok ? (r.affected == 1 ? "" : "no play " + std::to_string(id) + " to remove") : r.error;
  return error.empty();
}

// Marks the player's row alone. The plays keep their own removed_at, and they leave the boards
// because the board queries also test the player's. StoreSubmission refuses new plays from the
// name by the same mark.
bool RemovePlayer(Database& db, const std::string& name, std::string& error) {
  QueryResult r = db.Run(
      "UPDATE players SET removed_at = now() WHERE name = $1 AND removed_at IS NULL",
      {QueryValue::Text(name)});
  error = r.ok ? (r.affected == 1 ? "" : "no player '" + name + "' to remove") : r.error;
  return error.empty();
}

// Takes plays in any state, removed ones included, in the order they were stored.
std::vector<PlayDetails> ListPlaysByRules(Database& db, int rules, std::string& error) {
  QueryResult r = db.Run(std::string("SELECT ") + kPlayColumns +
                             " FROM plays p JOIN players pl ON pl.id = p.player_id "
                             "WHERE p.rules_version = $1 ORDER BY p.id",
                         {QueryValue::Number(rules)});
  return PlaysOf(r, error);
}

std::vector<LibraryBoard> ReadLibraryBoards(Database& db, const std::string& key, std::string& error) {
  // A board's title and artist are its first play's: the same chart file gives every player the
  // same ones, unless a file without a title left its folder's name in its place.
  QueryResult r = db.Run(
      "SELECT DISTINCT ON (p.content) p.content, p.title, coalesce(p.artist, ''), "
      "(SELECT count(DISTINCT q.player_id) FROM plays q JOIN players o ON o.id = q.player_id "
      " WHERE q.content = p.content AND q.state = 'board' AND q.library_kind IS NOT NULL "
      " AND q.removed_at IS NULL AND o.removed_at IS NULL) "
      "FROM plays p JOIN players pl ON pl.id = p.player_id "
      "WHERE p.state = 'board' AND p.library_kind IS NOT NULL AND p.removed_at IS NULL "
      "AND pl.removed_at IS NULL AND ($1 = '' OR p.content = $1) "
      "ORDER BY p.content, p.submitted_at, p.id",
      {QueryValue::Text(key)});
  std::vector<LibraryBoard> boards;
  error = r.ok ? "" : r.error;
  // The braces fill LibraryBoard in the order of its fields: key, title, artist, players.
  for (size_t i = 0; r.ok && i < r.rows.size(); ++i)
    boards.push_back({r.At(i, 0), r.At(i, 1), r.At(i, 2), Whole(r, i, 3)});
  return boards;
}
