#!/usr/bin/env bash
# The real game played from outside, as a player does: under Xvfb with xdotool, through the
# title, the select screen, a play of song 3 on level 1 and its result, and back. The title and
# the select screen at rest must equal, pixel for pixel, the frames lumaroc-sim captures of the
# same screens; the result must show its labels and a grade picture where lumaroc-sim's capture
# shows them; the best record must be saved; a second copy must be refused; closing the window
# must end the game with status 0.
# Usage: play_through_test.sh LUMAROC LUMAROC_SIM CLOSE_WINDOW GAME_FOLDER SCREENSHOT_FOLDER
# With LUMAROC_LAUNCHER set, the game runs through it (wine64 for the Windows exe); with
# LUMAROC_RUN_IN set, the game runs in that folder (which holds load.fds and data/) rather than
# in a fresh one; with LUMAROC_RECORD_FILE set, the record is looked for there rather than in
# the folder's data/ (an installed game's).
set -euo pipefail
launcher=${LUMAROC_LAUNCHER:-}
game=$(realpath "$1")
sim=$(realpath "$2")
close_window=$(realpath "$3")
content=$(realpath "$4")
mkdir -p "$5"
screens=$(realpath "$5")
here=$(dirname "$0")
source "$here/xvfb_session.sh"
# Wine centres a new window on the screen size it believes in, which is not always the one Xvfb
# has: on a screen just the window's size the window can land partly off it and its screenshot
# comes out cut. A screen large enough for any such placement keeps the whole window in view.
if [ -n "$launcher" ]; then start_xvfb 1280 1024; else start_xvfb 640 480; fi

work=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT
game_folder=${LUMAROC_RUN_IN:-$work/game}
record=${LUMAROC_RECORD_FILE:-$game_folder/data/record.rec}
mkdir -p "$screens" "$work/sim"
[ -n "${LUMAROC_RECORD_FILE:-}" ] || mkdir -p "$game_folder/data"
[ -n "${LUMAROC_RUN_IN:-}" ] || cp "$content/load.fds" "$game_folder/"
cp "$content/load.fds" "$work/sim/"
mkdir -p "$work/sim/data"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"

test_name=play-through
last_shot="$work/now.png"

# What lumaroc-sim shows of the same screens, and of the bare backdrop.
mkdir -p "$work/empty"
"$sim" --dir "$work/empty" --frames 1 --capture "0:$work/backdrop.png" >/dev/null
"$sim" --dir "$work/sim" --frames 100 --capture "90:$work/sim_title.png" >/dev/null
write_select_keys "$work/select.keys"
"$sim" --dir "$work/sim" --keys "$work/select.keys" --frames 180 --capture "179:$work/sim_select.png" >/dev/null
# The same way to song 3, then the level box opened and level 1 confirmed.
cp "$work/select.keys" "$work/play.keys"
printf '170 +ENTER\n172 -ENTER\n180 +ENTER\n182 -ENTER\n' >>"$work/play.keys"
"$sim" --dir "$work/sim" --keys "$work/play.keys" --autoplay --frames 20000 --trace "$work/trace.jsonl" >/dev/null
result_start=$(awk -F'"scene":' '{split($2, a, ","); if (a[1] == 3) {split($0, f, "\"frame\":"); split(f[2], g, ","); print g[1] + 1; exit}}' "$work/trace.jsonl")
[ -n "$result_start" ] || fail "lumaroc-sim never reached the result screen"
"$sim" --dir "$work/sim" --keys "$work/play.keys" --autoplay --frames $((result_start + 301)) \
  --capture "$((result_start + 300)):$work/sim_result.png" >/dev/null

cd "$game_folder"
$launcher "$game" &
player=$!
window=""
wait_for 20 find_window || fail "no window titled Lumaroc"

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
wait_for 30 same_as "$work/sim_title.png" || fail "the title at rest differs from lumaroc-sim's (see $screens)"
cp "$work/now.png" "$screens/title.png"

set +e
timeout 20 $launcher "$game" 2>"$work/second.txt"
second=$?
set -e
[ "$second" -eq 255 ] || fail "a second copy ended with $second, not 255"
# The Windows game is a window program: it has no standard error to say it on.
if [ -z "$launcher" ]; then
  grep -qx "lumaroc: another copy of Lumaroc is already running" "$work/second.txt" ||
    fail "a second copy did not say why it ended"
fi

to_song_3 "$work/sim_select.png" || fail "the select screen on song 3 differs from lumaroc-sim's"
cp "$work/now.png" "$screens/select.png"

start_level_1
# Play: all four arrows together now and then, so that every press can hit whatever is due.
result_shown() {
  shot "$work/now.png" || return 1
  for region in "150x40+10+45" "150x40+10+215" "150x40+10+315"; do
    [ "$(compare -metric AE -extract "$region" "$work/now.png" "$work/sim_result.png" null: 2>&1)" = "0" ] || return 1
  done
  # a grade picture stands where lumaroc-sim shows one: not the bare backdrop
  [ "$(compare -metric AE -extract 80x80+380+320 "$work/now.png" "$work/backdrop.png" null: 2>&1)" != "0" ]
}
deadline=$((SECONDS + 240))
took_play_shot=0
until result_shown; do
  [ $SECONDS -lt $deadline ] || fail "the result screen never showed"
  xdotool keydown Up Down Left Right
  sleep 0.05
  xdotool keyup Up Down Left Right
  if [ $took_play_shot -eq 0 ] && [ $SECONDS -gt $((deadline - 200)) ]; then
    shot "$screens/play.png" && took_play_shot=1
  fi
  sleep 0.15
done
cp "$work/now.png" "$screens/result.png"

xdotool keydown Return
wait_for 20 test -s "$record" || fail "no record file after leaving the result screen"
xdotool keyup Return
size=$(stat -c %s "$record")
[ "$size" -eq 80 ] || fail "the record file has $size bytes, not 80"
best=$(od -An -t d4 -j 48 -N 4 "$record" | tr -d ' ')
[ "$best" -gt 0 ] || fail "no best score for song 3, level 1 (got $best)"

close_and_expect_0
echo "play-through passed: best score $best for song 3, level 1"
