#!/usr/bin/env bash
# The real game's start-up, each problem told in one line on stderr: the command line (--help,
# --version, an unknown option); before the window, a settings file with a byte-order mark and
# a clash of keys, a binary settings file and --record from another folder; a start from another folder, which finds the game folder by the
# executable; no content anywhere; a load.fds cut short; no Japanese font. The game still runs in
# each case and ends with status 0 when its window is closed.
# Usage: startup_test.sh LUMAROC LUMAROC_SIM CLOSE_WINDOW GAME_FOLDER
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")
close_window=$(realpath "$3")
content=$(realpath "$4")
here=$(dirname "$0")
source "$here/xvfb_session.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"

test_name="start-up"
told="$work/told.txt"

# The command line, before any window.
"$game" --help >"$work/help.txt" || fail "--help ended with $?"
grep -q -- '--dir DIR' "$work/help.txt" || fail "--help does not name --dir"
"$game" --version >"$work/version.txt" || fail "--version ended with $?"
grep -Eq '^lumaroc [0-9]+\.[0-9]+\.[0-9]+$' "$work/version.txt" || fail "--version printed $(cat "$work/version.txt")"
set +e
"$game" --bogus >/dev/null 2>"$told"
status=$?
set -e
[ "$status" -eq 2 ] || fail "an unknown option ended with $status, not 2"
grep -qx "lumaroc: unknown option '--bogus'" "$told" || fail "an unknown option was not told"

# What the game reads before its window opens, started where SDL has no video to give it: it
# stops at the window.
nodisplay() { (cd "$work/here" && SDL_VIDEODRIVER=none exec "$game" --dir "$work/g" "$@"); }
mkdir -p "$work/here" "$work/g/data"
cp "$content/load.fds" "$work/g/"
# Notepad's UTF-8 starts the file with a byte-order mark; the first line is still a setting.
printf '\xef\xbb\xbfkey.up = W\r\n' >"$work/g/lumaroc.ini"
set +e
nodisplay 2>"$told"
status=$?
set -e
[ "$status" -eq 2 ] || fail "a clash of keys ended with $status, not 2"
grep -qx "lumaroc: two of the play keys are both W (key.up and key.up2)" "$told" ||
  fail "the first line after a byte-order mark was not read, or the clash not named"
grep -qx "lumaroc: two of the play keys are both W (key.up and key.up2)" "$work/g/data/lumaroc.log" ||
  fail "data/lumaroc.log does not hold why the game stopped"
# Ten megabytes of random bytes as the settings file: a line or two, all of it text; and
# --record's file is made in the folder the command was given in.
head -c 10000000 /dev/urandom >"$work/g/lumaroc.ini"
nodisplay --record run.keys 2>"$told" || true
[ "$(stat -c %s "$told")" -lt 600 ] || fail "a binary settings file gave $(stat -c %s "$told") bytes of stderr"
! LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$told") || fail "stderr holds control bytes"
[ -f "$work/here/run.keys" ] && [ ! -e "$work/g/run.keys" ] || fail "--record run.keys was not made where the command was given"
rm -f "$work/g/lumaroc.ini"

start_xvfb 640 480
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT

shot() { import -window "$window" "$work/now.png" 2>/dev/null; }
same_as() { shot && [ "$(compare -metric AE "$work/now.png" "$1" null: 2>&1)" = "0" ]; }
told_lines() { grep -c "^lumaroc: " "$told" || true; }

# Starts the game in folder $1 with the environment given after it, into $player.
start_game() {
  local from=$1
  shift
  (cd "$from" && exec env "$@" "$exe" 2>"$told") &
  player=$!
  window=""
  wait_for 20 find_window || fail "no window titled Lumaroc"
}
# Closes the window and expects status 0, and the window gone.
close_game() {
  close_and_expect_0
  wait_for 10 sh -c "! xdotool search --name '^Lumaroc\$' >/dev/null 2>&1" || fail "the window stayed"
}

mkdir -p "$work/elsewhere" "$work/sim/data"
cp "$content/load.fds" "$work/sim/"
"$sim" --dir "$work/sim" --frames 100 --capture "90:$work/sim_title.png" >/dev/null 2>&1
"$sim" --dir "$work/elsewhere" --frames 1 --capture "0:$work/backdrop.png" >/dev/null 2>&1

# From another folder: the game's own folder is found by its executable, and nothing is told.
mkdir -p "$work/game"
cp "$game" "$content/load.fds" "$work/game/"
exe="$work/game/lumaroc"
start_game "$work/elsewhere"
wait_for 30 same_as "$work/sim_title.png" || fail "started from another folder, the title differs from lumaroc-sim's"
close_game
[ "$(told_lines)" -eq 0 ] || fail "a start from another folder told something"
[ ! -e "$work/elsewhere/data" ] || fail "the game made data/ in the folder it was started from"

# No content where it looked: one line naming both folders; the game runs on its backdrop.
mkdir -p "$work/bare"
cp "$game" "$work/bare/"
exe="$work/bare/lumaroc"
start_game "$work/elsewhere"
wait_for 20 same_as "$work/backdrop.png" || fail "without content the backdrop does not show"
close_game
grep -qx "lumaroc: no game content (load.fds or a load folder) in $work/elsewhere, nor in the game's own folder $work/bare" \
  "$told" || fail "no content was not told where it was looked for"

# A load.fds cut short: each title file that fails is named, once.
mkdir -p "$work/cut"
cp "$game" "$work/cut/"
head -c 5000 "$content/load.fds" >"$work/cut/load.fds"
exe="$work/cut/lumaroc"
start_game "$work/cut"
wait_for 20 grep -q "load/title2.png" "$told" || fail "a cut load.fds was not told"
close_game
for file in title1.png title2.png title.ogg number.png; do
  [ "$(grep -c "^lumaroc: cannot load load/$file: " "$told")" -eq 1 ] ||
    fail "load/$file was not told exactly once"
done

# No Japanese font: told at start-up, with what to install.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/no-fonts.conf"
exe="$work/game/lumaroc"
start_game "$work/game" FONTCONFIG_FILE="$work/no-fonts.conf"
wait_for 20 grep -q "font" "$told" || fail "a missing font was not told"
close_game
grep -qx "lumaroc: the Japanese font IPA Gothic was not found, so no text is drawn (install the package fonts-ipafont-gothic)" \
  "$told" || fail "the missing font was told otherwise"
[ "$(told_lines)" -eq 1 ] || fail "more than the font was told"
echo "start-up test passed"
