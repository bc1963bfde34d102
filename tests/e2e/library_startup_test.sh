#!/usr/bin/env bash
# The real game under Xvfb opens the player's library at start-up only when there is one: with
# no songs/ folder and no songs setting it makes no library file at all; with the game folder's
# songs/ and a folder of the songs setting it scans both (its report and databases in data/)
# and writes nothing in either.
# Usage: library_startup_test.sh LUMAROC X11_CLOSE_WINDOW GAME_FOLDER
set -euo pipefail
game=$1
close_window=$2
content=$3
here=$(dirname "$0")
source "$here/xvfb_session.sh"
start_xvfb 640 480

folder=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$folder"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$folder"
test_name=library_startup
mkdir -p "$folder/game"
cp "$content/load.fds" "$folder/game/"

# One song: a chart of four rows over a second of Ogg music.
song() {  # FOLDER TITLE
  mkdir -p "$1"
  sox -q -r 44100 -c 2 -n "$1/music.ogg" synth 1 sine 440 vol 0.5
  printf '#TITLE:%s;\n#MUSIC:music.ogg;\n#OFFSET:0;\n#BPMS:0=120;\n#NOTES:\n dance-single:\n :\n Easy:\n 1:\n 0,0,0,0,0:\n1000\n0100\n0010\n0001\n;\n' \
    "$2" >"$1/song.sm"
}

run_until() {  # CONDITION...: the game started in its folder, closed once the condition holds
  "$game" --dir "$folder/game" 2>"$folder/told.txt" &
  player=$!
  window=""
  wait_for 20 find_window || fail "no window titled Lumaroc"
  wait_for 20 "$@" || fail "not seen: $*"
  close_and_expect_0
}
always() { true; }
scanned() { grep -qx "2 songs, 2 charts; 0 songs and 0 charts left out" "$folder/game/data/library.log" 2>/dev/null; }

run_until always
leftover=$(ls "$folder/game/data"/library* 2>/dev/null || true)
[ -z "$leftover" ] || fail "without songs the game made library files: $leftover"

song "$folder/game/songs/Pack/One" One
song "$folder/theirs/Songs/Other/Two" Two
echo "songs = $folder/theirs/Songs; $folder/missing" >"$folder/game/lumaroc.ini"
before=$(ls -lR --time-style=full-iso "$folder/game/songs" "$folder/theirs")
run_until scanned
for file in library-index.db library-plays.db; do
  [ -s "$folder/game/data/$file" ] || fail "no $file in data/"
done
[ "$(ls -lR --time-style=full-iso "$folder/game/songs" "$folder/theirs")" = "$before" ] ||
  fail "the songs folders were written"
echo "library startup test passed"
