-- Plays of the players' library charts: the chart file as sent and what else decides its board
-- (position, SyncOffset and music length, which with the file's hash make the play's content,
-- the board's key), and the song's title and artist as the player's file gives them.
ALTER TABLE plays
  ADD COLUMN library_kind     TEXT CHECK (library_kind IN ('sm', 'ssc')),
  ADD COLUMN chart_file       BYTEA,
  ADD COLUMN chart_position   INTEGER,
  ADD COLUMN sync_offset_ms   INTEGER,
  ADD COLUMN music_frames     INTEGER,
  ADD COLUMN title            TEXT,
  ADD COLUMN artist           TEXT;

CREATE INDEX plays_of_library_boards ON plays (content) WHERE state = 'board' AND library_kind IS NOT NULL;
