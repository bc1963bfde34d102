#!/usr/bin/env bash
# The Windows game on a desktop at 200 % display scaling (Wine's LogPixels at 192) and from a
# console: with no scale given the window is 1280 x 960 and shows lumaroc-sim's title doubled,
# pixel for pixel; `lumaroc.exe --help` typed in cmd prints the options there; a second copy
# says why it ended, on standard error and in data/lumaroc.log, which the first copy replaced
# as it started. Wine's prefix, HOME and server come from the caller (scripts/build-windows.sh);
# the scaling is set for this test and put back after it.
# Usage: wine_display_scaling_test.sh PACKAGE.zip LUMAROC_SIM CLOSE_WINDOW
set -euo pipefail
package=$(realpath "$1")
sim=$(realpath "$2")
close_window=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
wine=/usr/lib/wine/wine64
source "$here/xvfb_session.sh"
test_name=display-scaling
work=$(mktemp -d)

# Wine reads the display's pixels per inch as its server starts.
set_log_pixels() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
}
start_xvfb 1920 1200
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; set_log_pixels 96; rm -rf "$work"' EXIT
set_log_pixels 192

unzip -q "$package" -d "$work/package"
game_folder=$(find "$work/package" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -f "$game_folder/lumaroc.exe" ] || fail "no lumaroc.exe in $package"
mkdir -p "$work/sim/data" "$game_folder/data"
cp "$game_folder/load.fds" "$work/sim/"
"$sim" --dir "$work/sim" --frames 100 --capture "90:$work/sim_title.png" >/dev/null
convert "$work/sim_title.png" -scale 200% "$work/sim_title_x2.png"
export SDL_AUDIODRIVER=dummy
cd "$game_folder"

# From a console: a window program that attaches to cmd's console prints there. Wine draws the
# console on the terminal with cursor moves between the words: only the letters are compared.
help=$(timeout 60 script -qec "$wine cmd /c lumaroc.exe --help" /dev/null </dev/null |
       sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d ' \r\n')
case "$help" in
  *usage:lumaroc*--scale1..8*--help*) ;;
  *) fail "lumaroc.exe --help in cmd printed no options: $help" ;;
esac

echo "lumaroc: a line of the last run" >data/lumaroc.log
"$wine" lumaroc.exe 2>"$work/first.txt" &
player=$!
window=""
wait_for 30 find_window || fail "no window titled Lumaroc"
size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ {print $2}')
[ "$size" = "1280x960" ] || fail "the window at 200 % is $size, not 1280x960"
wait_for 30 same_as "$work/sim_title_x2.png" || fail "the title at 200 % is not lumaroc-sim's doubled"
grep -q "a line of the last run" data/lumaroc.log && fail "the first copy did not replace the log"

set +e
timeout 30 "$wine" lumaroc.exe 2>"$work/second.txt"
second=$?
set -e
[ "$second" -eq 255 ] || fail "a second copy ended with $second, not 255"
reason="lumaroc: another copy of Lumaroc is already running"
# Windows ends its text lines with CR LF.
tr -d '\r' <"$work/second.txt" | grep -qx "$reason" || fail "a second copy did not say why on standard error"
tr -d '\r' <data/lumaroc.log | grep -qx "$reason" || fail "data/lumaroc.log does not hold why a second copy ended"

close_and_expect_0
echo "display scaling passed: a 1280x960 window at 200 %, the options in cmd, a second copy told"
