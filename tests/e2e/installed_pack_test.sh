#!/usr/bin/env bash
# An installed copy (PREFIX/games/lumaroc, its content in PREFIX/share/games/lumaroc/) given a
# song pack with --dir: the player's settings file and log stay the player's, the pack's own
# lumaroc.ini sets only what a pack may, and the records go to PACK/data/, or under the pack's
# name in the player's data folder when the player cannot write the pack (tested as another
# user: the tests run as root, who can write anything).
# Usage: installed_pack_test.sh LUMAROC GAME_FOLDER
set -euo pipefail
game=$(realpath "$1")
content=$(realpath "$2")
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
fail() { echo "installed pack: $*"; exit 1; }

mkdir -p "$work/prefix/games" "$work/prefix/share/games/lumaroc" "$work/pack"
cp "$game" "$work/prefix/games/"
cp "$content/load.fds" "$work/prefix/share/games/lumaroc/"
cp "$content/load.fds" "$work/pack/"
printf 'music_volume = 40\nrecord = theirs.keys\n' >"$work/pack/lumaroc.ini"

# The game as a player starts it, from the home: as USER when given, in a lock folder of its own.
# Usage: as_player USER HOME ARGS...
as_player() {
  local user=$1 home=$2
  shift 2
  mkdir -p "$home/run"
  local run=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run"
    SDL_VIDEODRIVER=none SDL_AUDIODRIVER=dummy "$work/prefix/games/lumaroc" "$@")
  if [ -n "$user" ]; then
    chown -R "$user" "$home"
    (cd "$home" && runuser -u "$user" -- "${run[@]}")
  else
    (cd "$home" && "${run[@]}")
  fi
}

# The player's own settings: a clash of keys stops the game before its window, so it is seen
# that they were read.
home=$work/home
mkdir -p "$home/.config/lumaroc"
echo "key.up = W" >"$home/.config/lumaroc/lumaroc.ini"
help=$(as_player "" "$home" --dir "$work/pack" --help)
expected="This copy is installed: its content is in $work/pack
  its records are in $work/pack/data/
  its log is in $home/.local/share/lumaroc/data/
  its settings file is $home/.config/lumaroc/lumaroc.ini
  then the pack's $work/pack/lumaroc.ini, which may set only timing, music_volume and effects_volume"
[ "${help#*$expected}" != "$help" ] || fail "--help does not name the files it reads: $(echo "$help" | tail -6)"
status=0
as_player "" "$home" --dir "$work/pack" 2>"$work/told.txt" || status=$?
[ "$status" -eq 2 ] || fail "the player's clash of keys ended the game with $status, not 2"
for line in "lumaroc: two of the play keys are both W (key.up and key.up2)" \
  "lumaroc: lumaroc.ini:2: record is the player's to set, in the player's own lumaroc.ini, not a song pack's (ignored)"; do
  grep -qxF "$line" "$work/told.txt" || fail "not told: $line"
  grep -qxF "$line" "$home/.local/share/lumaroc/data/lumaroc.log" || fail "not in the player's log: $line"
done
[ "$(ls "$work/pack")" = "$(printf 'data\nload.fds\nlumaroc.ini')" ] && [ -z "$(ls "$work/pack/data")" ] ||
  fail "the pack holds more than its records folder: $(ls -R "$work/pack")"

# A pack the player cannot write: its records under its name in the player's data folder.
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
else
  user=""
  chmod a-w "$work/pack"
fi
rm -rf "$work/pack/data"
other=$work/other
mkdir -p "$other"
help=$(as_player "$user" "$other" --dir "$work/pack" --help)
[ "${help#*  its records are in $other/.local/share/lumaroc/packs/pack/}" != "$help" ] ||
  fail "--help of a pack the player cannot write: $(echo "$help" | tail -6)"
# It stops at the window, which it has none to open.
as_player "$user" "$other" --dir "$work/pack" 2>"$work/told.txt" || true
grep -q "SDL could not start" "$work/told.txt" || fail "the game did not come to its window: $(cat "$work/told.txt")"
[ -d "$other/.local/share/lumaroc/packs/pack" ] || fail "the pack's records folder was not made in the player's data folder"
[ ! -e "$work/pack/data" ] || fail "the game wrote into a pack the player cannot write"
echo "installed pack test passed"
