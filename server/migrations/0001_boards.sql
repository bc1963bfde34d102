-- Players, their plays and the queue of plays to check, in one table: a play is queued when it
-- arrives, leased by the worker that checks it, and ends on the board or refused with a reason.
CREATE TABLE players (
  id          BIGSERIAL PRIMARY KEY,
  name        TEXT NOT NULL UNIQUE,
  public_key  BYTEA NOT NULL UNIQUE,
  created_at  TIMESTAMPTZ NOT NULL DEFAULT now(),
  removed_at  TIMESTAMPTZ
);

CREATE TABLE plays (
  id            BIGSERIAL PRIMARY KEY,
  player_id     BIGINT NOT NULL REFERENCES players (id),
  -- SHA-256 of the signed message: the same submission sent twice is one row.
  digest        BYTEA NOT NULL UNIQUE,
  game_version  TEXT NOT NULL,
  rules_version INTEGER NOT NULL,
  content       TEXT NOT NULL,
  play_index    INTEGER NOT NULL,
  key_log       TEXT NOT NULL,
  signature     BYTEA NOT NULL,
  submitted_at  TIMESTAMPTZ NOT NULL DEFAULT now(),
  state         TEXT NOT NULL DEFAULT 'queued'
                CHECK (state IN ('queued', 'checking', 'board', 'refused')),
  lease_worker  TEXT,
  lease_until   TIMESTAMPTZ,
  attempts      INTEGER NOT NULL DEFAULT 0,
  checked_at    TIMESTAMPTZ,
  refusal       TEXT,
  song          INTEGER,
  level         INTEGER,
  great         INTEGER,
  good          INTEGER,
  miss          INTEGER,
  points        INTEGER,
  possible      INTEGER,
  grade         INTEGER,
  exact         BOOLEAN,
  timing_csv    TEXT,
  removed_at    TIMESTAMPTZ
);

CREATE INDEX plays_to_check ON plays (id) WHERE state IN ('queued', 'checking');
CREATE INDEX plays_on_boards ON plays (content, song, level, points DESC, submitted_at)
  WHERE state = 'board';
CREATE INDEX plays_of_player ON plays (player_id, submitted_at DESC);
