#!/usr/bin/env bash
# The real game left on its result screen before Enter, once by closing its window and once by
# SIGTERM: each time the play is recorded as Enter would have recorded it (a best for song 0,
# level 1, and nothing else), nothing is saved before, and the game ends with status 0. The game
# is given a short song (the first preview as its music, a chart of rows every 12 frames) and
# started with --dir from another folder.
# Usage: result_exit_test.sh LUMAROC LUMAROC_SIM LUMAROC_CHART CLOSE_WINDOW CONTENT_LOAD_FOLDER
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")
chart_tool=$(realpath "$3")
close_window=$(realpath "$4")
content=$(realpath "$5")
here=$(dirname "$0")
source "$here/xvfb_session.sh"
start_xvfb 640 480

work=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"

test_name="result exit"
told="$work/told.txt"

mkdir -p "$work/short/load"
cp "$content"/*.png "$content/title.ogg" "$content"/demomusic_*.ogg "$work/short/load/"
cp "$content/demomusic_0.ogg" "$work/short/load/music_0.ogg"
{
  echo "bpm 150"
  echo "offset 0"
  lanes=(up left down right)
  for ((t = -400, i = 0; t <= 1300; t += 12, i++)); do echo "@$t ${lanes[i % 4]}"; done
} >"$work/short.chart"
"$chart_tool" compile "$work/short.chart" "$work/short/load/score_0.sco" || fail "the chart did not compile"

# Where lumaroc-sim shows the result: through the title, Enter on song 0 and on level 1.
cp -r "$work/short" "$work/sim"
printf '0 +ENTER\n85 -ENTER\n100 +ENTER\n102 -ENTER\n110 +ENTER\n112 -ENTER\n' >"$work/play.keys"
"$sim" --dir "$work/sim" --keys "$work/play.keys" --autoplay --frames 5000 --trace "$work/trace.jsonl" >/dev/null 2>&1
result_start=$(awk -F'"scene":' '{split($2, a, ","); if (a[1] == 3) {split($0, f, "\"frame\":"); split(f[2], g, ","); print g[1] + 1; exit}}' "$work/trace.jsonl")
[ -n "$result_start" ] || fail "lumaroc-sim never reached the result screen"
rm -rf "$work/sim/data"
"$sim" --dir "$work/sim" --keys "$work/play.keys" --autoplay --frames $((result_start + 11)) \
  --capture "$((result_start + 10)):$work/sim_result.png" >/dev/null 2>&1

result_shown() {
  import -window "$window" "$work/now.png" 2>/dev/null || return 1
  for region in "150x40+10+45" "150x40+10+215" "150x40+10+315"; do
    [ "$(compare -metric AE -extract "$region" "$work/now.png" "$work/sim_result.png" null: 2>&1)" = "0" ] || return 1
  done
}

# Plays song 0 on level 1 in a fresh copy of the game folder up to its result screen.
play_to_result() {
  rm -rf "$work/game"
  cp -r "$work/short" "$work/game"
  (cd / && exec "$game" --dir "$work/game" 2>"$told") &
  player=$!
  window=""
  wait_for 20 find_window || fail "no window titled Lumaroc"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 2  # the title's pictures come to rest
  xdotool keydown Return
  sleep 0.5
  xdotool keyup Return
  sleep 0.5
  press Return  # opens the level box on level 1
  sleep 0.3
  press Return  # confirms it
  local deadline=$((SECONDS + 90))
  until result_shown; do
    [ $SECONDS -lt $deadline ] || fail "the result screen never showed"
    xdotool keydown Up Down Left Right
    sleep 0.05
    xdotool keyup Up Down Left Right
    sleep 0.15
  done
  [ ! -e "$work/game/data" ] || fail "something was saved before the result screen was left"
}

# The record file holds a best for song 0, level 1 with its grade, and nothing else.
expect_recorded() {
  local record="$work/game/data/record.rec"
  [ -f "$record" ] || fail "$1: no record file"
  [ "$(stat -c %s "$record")" -eq 80 ] || fail "$1: the record file has $(stat -c %s "$record") bytes"
  local values
  values=$(od -An -v -t d4 "$record" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
  read -r -a value <<<"$values"
  [ "${value[0]}" -gt 0 ] || fail "$1: no best score for song 0, level 1 ($values)"
  [ "${value[2]}" -ge 1 ] && [ "${value[2]}" -le 9 ] || fail "$1: no grade beside the best ($values)"
  for i in 1 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19; do
    [ "${value[i]}" -eq 0 ] || fail "$1: more than the play was recorded ($values)"
  done
  ! grep -q "^lumaroc: " "$told" || fail "$1: the game told of a problem"
  echo "$1: best ${value[0]}, grade ${value[2]}"
}

ends_with_0() {
  set +e
  wait "$player"
  local status=$?
  set -e
  player=""
  [ "$status" -eq 0 ] || fail "$1 ended the game with $status, not 0"
}

play_to_result
"$close_window" "$window"
ends_with_0 "closing the window"
expect_recorded "window closed on the result"

play_to_result
kill -TERM "$player"
ends_with_0 "SIGTERM"
expect_recorded "SIGTERM on the result"
echo "result exit test passed"
