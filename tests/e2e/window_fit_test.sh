#!/usr/bin/env bash
# The real game's window on a 1280 x 1024 screen, with no window manager and under openbox:
# --scale 8 gives a window that fits the screen, its frame counted, and one line saying so; the
# picture is laid out from the window's actual size through Alt+Enter, Alt+Enter back and a
# resize, each time lumaroc-sim's title scaled by the largest whole number that fits, centred.
# Usage: window_fit_test.sh LUMAROC LUMAROC_SIM CLOSE_WINDOW GAME_FOLDER
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")
close_window=$(realpath "$3")
content=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
mkdir -p "$work/sim/data"
cp "$content/load.fds" "$work/sim/"
"$sim" --dir "$work/sim" --frames 100 --capture "90:$work/title.png" >/dev/null
for scale in 1 2; do convert "$work/title.png" -sample $((scale * 100))% "$work/title$scale.png"; done

# Whether the window's screenshot, cut to the picture of scale $1 centred in $2 x $3 with black
# bars around it, is the title at that scale.
shows_title() {
  local scale=$1 width=$2 height=$3
  local w=$((640 * scale)) h=$((480 * scale))
  local x=$(((width - w) / 2)) y=$(((height - h) / 2))
  shot "$work/now.png" || return 1
  [ "$(identify -format %wx%h "$work/now.png")" = "${width}x${height}" ] || return 1
  convert "$work/now.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/picture.png"
  [ "$(compare -metric AE "$work/picture.png" "$work/title$scale.png" null: 2>&1)" = "0" ] || return 1
  [ $x -eq 0 ] && [ $y -eq 0 ] || [ "$(pixel_of "$work/now.png" 0 0)" = "0,0,0" ]
}

# The window's client size and place, and its frame's extents (0 with no window manager).
geometry_of() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  frame=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"${frame:-0,0,0,0}"
}

check() {
  local wm=$1
  test_name="window fit ($wm)"
  start_xvfb 1280 1024
  manager="" player=""
  if [ "$wm" = openbox ]; then
    openbox --config-file /dev/null >/dev/null 2>&1 &
    manager=$!
    sleep 1
  fi
  trap 'exit 1' TERM INT
  trap 'kill $player $manager 2>/dev/null || true; kill $XVFB_PID 2>/dev/null || true' EXIT
  told="$work/told-$wm.txt"
  mkdir -p "$work/$wm/data"
  cp "$content/load.fds" "$work/$wm/"
  XDG_RUNTIME_DIR="$work/$wm" "$game" --dir "$work/$wm" --scale 8 2>"$told" &
  player=$!
  window=""
  wait_for 20 find_window || fail "no window titled Lumaroc"
  xdotool windowfocus "$window" 2>/dev/null || true
  local scale
  wait_for 10 shows_title 2 1280 960 || wait_for 10 shows_title 1 640 480 ||
    fail "the window at its fitted scale does not show the title"
  geometry_of
  scale=$((WIDTH / 640))
  [ "$WIDTH" -eq $((640 * scale)) ] && [ "$HEIGHT" -eq $((480 * scale)) ] ||
    fail "the window is ${WIDTH}x${HEIGHT}, no whole scale"
  [ $((X - left)) -ge 0 ] && [ $((Y - top)) -ge 0 ] && [ $((X + WIDTH + right)) -le 1280 ] &&
    [ $((Y + HEIGHT + bottom)) -le 1024 ] ||
    fail "the window at ${X},${Y} ${WIDTH}x${HEIGHT} (frame $left,$right,$top,$bottom) leaves the screen"
  [ "$(grep -c '^lumaroc: ' "$told")" -eq 1 ] &&
    grep -qx "lumaroc: scale 8 does not fit the screen's 1280 x 1024: the window takes scale $scale" "$told" ||
    fail "the lowered scale was not told in one line"

  xdotool key alt+Return
  wait_for 10 shows_title 2 1280 1024 || fail "after Alt+Enter the screen does not show the whole title at scale 2"
  xdotool key alt+Return
  wait_for 10 shows_title "$scale" $((640 * scale)) $((480 * scale)) ||
    fail "after Alt+Enter again the window does not show the title at scale $scale"
  xdotool windowsize "$window" 1000 800
  wait_for 10 shows_title 1 1000 800 || fail "a window resized to 1000x800 does not show the title centred"

  close_and_expect_0
  echo "$test_name: scale 8 became scale $scale"
}

(check none)
(check openbox)
echo "window fit passed"
