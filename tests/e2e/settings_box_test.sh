#!/usr/bin/env bash
# Started where nobody reads its standard error (as from a desktop menu), the real game shows the
# ignored lines of lumaroc.ini in one message box before its window, once for each version of
# the file, and goes on when the box is closed; with standard error read, no box.
# Usage: settings_box_test.sh LUMAROC CLOSE_WINDOW GAME_FOLDER
set -euo pipefail
game=$(realpath "$1")
close_window=$(realpath "$2")
content=$(realpath "$3")
here=$(dirname "$0")
source "$here/xvfb_session.sh"
test_name="settings box"

work=$(mktemp -d)
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"
start_xvfb 1024 768
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/g/data"
cp "$content/load.fds" "$work/g/"
# 25 lines that cannot be used: the box lists 20 and counts the rest.
for n in $(seq 25); do echo "scale = $((n + 8))"; done >"$work/g/lumaroc.ini"

# The windows titled Lumaroc as "ID HEIGHT" lines (xdotool finds no message box, xwininfo does).
lumaroc_windows() {
  xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Lumaroc\":" && match($0, / [0-9]+x[0-9]+\+/) {
    split(substr($0, RSTART + 1, RLENGTH - 2), size, "x"); print $1, size[2] }'
}
# The first window titled Lumaroc, into $window, and its height into $height.
first_window() {
  read -r window height < <(lumaroc_windows | head -1) && [ -n "${height:-}" ]
}
# The game's own window, 640 x 480, into $window.
game_window() {
  window=$(lumaroc_windows | awk '$2 == 480 { print $1; exit }')
  [ -n "$window" ]
}
# Starts the game with standard error to $1, into $player.
start_game() {
  (cd "$work/g" && exec "$game" 2>"$1") &
  player=$!
  window=""
  wait_for 20 first_window || fail "no window titled Lumaroc"
}
close_game() {
  "$close_window" "$window"
  local status=0
  wait "$player" || status=$?
  player=""
  [ "$status" -eq 0 ] || fail "the game ended with $status, not 0"
}
# The box first: a window that is not the game's 640 x 480; closed, the game's window follows.
expect_box() {
  start_game /dev/null
  [ "$height" -ne 480 ] || fail "$1: the game's window came with no box before it"
  # A line of its text is at least 12 pixels high: 22 lines and more.
  [ "$height" -gt $((22 * 12)) ] || fail "$1: a box of $height pixels does not list 20 lines and the count"
  "$close_window" "$window"
  wait_for 20 game_window || fail "$1: the game did not go on after the box"
  close_game
}
expect_no_box() {
  start_game "$2"
  [ "$height" -eq 480 ] || fail "$1: a window of height $height came before the game's"
  close_game
}

expect_box "a new file"
[ -s "$work/g/data/settings-told.txt" ] || fail "what was told is not remembered in data/"
grep -q "lumaroc.ini: 5 more lines that cannot be used" "$work/g/data/lumaroc.log" ||
  fail "the ignored lines are not in the log"
expect_no_box "the same file again" /dev/null
echo "fullscreen = maybe" >>"$work/g/lumaroc.ini"
expect_no_box "a changed file, standard error read" "$work/told.txt"
grep -q "lumaroc.ini: 6 more lines that cannot be used" "$work/told.txt" || fail "standard error was not told"
expect_box "a changed file"
echo "settings box test passed"
