#!/usr/bin/env bash
# The real game under Xvfb: one 640 x 480 window titled "Lumaroc" showing the striped backdrop,
# a second copy refused with status 255 and a line saying why while the first runs on, and status
# 0 when the window is closed. The window carries the game's 64-pixel icon, pixel for pixel.
set -euo pipefail
game=$1
close_window=$2
here=$(dirname "$0")
source "$here/xvfb_session.sh"
start_xvfb 640 480

folder=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$folder"' EXIT
cd "$folder"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$folder"

test_name=window
# An empty game folder: no content covers the backdrop.
"$game" --dir "$folder" &
player=$!
window=""
wait_for 20 find_window || { echo "no window titled Lumaroc"; exit 1; }

geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "640x480" ] || { echo "window is $geometry, not 640x480"; exit 1; }

shot() { import -window "$window" "$folder/shot.png" 2>/dev/null; }
backdrop_shown() {
  shot || return 1
  [ "$(pixel_of "$folder/shot.png" 10 30)" = "30,170,30" ] &&
    [ "$(pixel_of "$folder/shot.png" 30 30)" = "15,180,15" ] &&
    [ "$(pixel_of "$folder/shot.png" 10 10)" = "45,190,45" ] &&
    [ "$(pixel_of "$folder/shot.png" 30 10)" = "45,190,45" ]
}
wait_for 20 backdrop_shown || {
  echo "backdrop pixels: $(pixel_of "$folder/shot.png" 10 30) $(pixel_of "$folder/shot.png" 30 30)" \
       "$(pixel_of "$folder/shot.png" 10 10) $(pixel_of "$folder/shot.png" 30 10)"
  exit 1
}

# _NET_WM_ICON: width, height, then one ARGB value a pixel, as the icon's PNG holds them.
icon="$here/../../content/icons/lumaroc-64.png"
expected=$(convert "$icon" -depth 8 rgba:- | od -An -v -tu1 |
  awk '{for (i = 1; i <= NF; i++) b[n++] = $i} END {printf "64, 64";
       for (i = 0; i < n; i += 4) printf ", %.0f", b[i+3] * 16777216 + b[i] * 65536 + b[i+1] * 256 + b[i+2]}')
shown=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^_NET_WM_ICON = //')
[ "$shown" = "$expected" ] || { echo "the window's icon is not the game's: ${shown:0:80}"; exit 1; }

set +e
timeout 20 "$game" --dir "$folder" 2>"$folder/second.txt"
second=$?
set -e
[ "$second" -eq 255 ] || { echo "the second copy ended with $second, not 255"; exit 1; }
grep -qx "lumaroc: another copy of Lumaroc is already running" "$folder/second.txt" ||
  { echo "the second copy did not say why it ended: $(cat "$folder/second.txt")"; exit 1; }
kill -0 "$player" || { echo "the first copy did not survive the second"; exit 1; }

close_and_expect_0
echo "window test passed"
