#!/usr/bin/env bash
# The real calibration's window, started where nobody reads its output: after the first step it
# waits for ENTER as long as the player reads; the second step stopped early keeps the first
# answer; ENTER on the question writes it into lumaroc.ini in place, every other byte kept.
# Usage: calibration_window_test.sh LUMAROC GAME_FOLDER
set -euo pipefail
game=$(realpath "$1")
content=$(realpath "$2")
here=$(dirname "$0")
source "$here/xvfb_session.sh"
test_name="calibration window"

work=$(mktemp -d)
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"
start_xvfb 640 480
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/g/data"
cp "$content/load.fds" "$work/g/"
printf '# mine\r\nscale = 1\r\noffset = 190 # last year\r\nvisual_offset = 7\r\n' >"$work/g/lumaroc.ini"

(cd "$work/g" && exec "$game" --calibrate >/dev/null 2>/dev/null) &
player=$!
window=""
wait_for 20 find_window || fail "no window titled Lumaroc"
# The square's left edge is drawn while a step runs; the screen between the steps has none.
edge() { shot "$work/now.png" && [ "$(pixel_of "$work/now.png" 280 260)" = "255,255,255" ]; }
no_edge() { shot "$work/now.png" && [ "$(pixel_of "$work/now.png" 280 260)" != "255,255,255" ]; }
wait_for 10 edge || fail "the first step shows no square"

# Taps on the beat, a little late, from the fifth click (at 1 s and 4 beats of 0.6 s) for 14 s;
# the step ends at 20.2 s.
sleep 3.5
for _ in $(seq 24); do press Return; sleep 0.52; done
wait_for 15 no_edge || fail "the first step did not end"
# A player reading the answer for 8 seconds: the second step has not begun.
sleep 8
no_edge || fail "the second step began without ENTER"
press Return
wait_for 5 edge || fail "ENTER did not start the second step"
sleep 2
for _ in $(seq 3); do press Return; sleep 0.5; done
press Escape
wait_for 5 no_edge || fail "ESCAPE did not end the second step"
sleep 1
press Return
status=0
wait_for 10 sh -c "! kill -0 $player 2>/dev/null" || fail "the game did not end after the question"
wait "$player" || status=$?
player=""
[ "$status" -eq 0 ] || fail "the calibration ended with $status, not 0"
# offset set where it stands, its comment and every other line kept; visual_offset not measured.
sed -n 3p "$work/g/lumaroc.ini" | grep -Eqx 'offset = -?[0-9]+ # last year'$'\r' ||
  fail "offset was not set in place: $(cat -A "$work/g/lumaroc.ini")"
[ "$(sed 3d "$work/g/lumaroc.ini")" = "$(printf '# mine\r\nscale = 1\r\nvisual_offset = 7\r')" ] ||
  fail "the other lines changed: $(cat -A "$work/g/lumaroc.ini")"
[ "$(ls "$work/g")" = "$(printf 'data\nload.fds\nlumaroc.ini')" ] || fail "files were left beside it: $(ls "$work/g")"
echo "calibration window test passed"
