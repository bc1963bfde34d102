#!/usr/bin/env bash
# The real game at scale 2 under Xvfb, keeping its key log: the title at rest must equal
# lumaroc-sim's frame doubled pixel for pixel (nearest neighbour); a play of song 3 is played to
# its result and recorded, Escape on the song select ends the game with 0; then lumaroc-sim
# replays the key log in a fresh folder and must write the same record file, byte for byte.
# Usage: replay_test.sh LUMAROC LUMAROC_SIM GAME_FOLDER SCREENSHOT_FOLDER
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")
content=$(realpath "$3")
mkdir -p "$4"
screens=$(realpath "$4")
here=$(dirname "$0")
source "$here/xvfb_session.sh"
start_xvfb 1280 960

work=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/game/data" "$work/sim/data"
cp "$content/load.fds" "$work/game/"
cp "$content/load.fds" "$work/sim/"
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"

fail() {
  echo "replay: $*"
  [ -f "$work/now.png" ] && cp "$work/now.png" "$screens/replay-failed.png"
  exit 1
}

"$sim" --dir "$work/sim" --frames 100 --capture "90:$work/sim_title.png" >/dev/null
convert "$work/sim_title.png" -sample 200% "$work/sim_title2.png"
write_select_keys "$work/select.keys"
"$sim" --dir "$work/sim" --keys "$work/select.keys" --frames 180 --capture "179:$work/sim_select.png" >/dev/null
convert "$work/sim_select.png" -sample 200% "$work/sim_select2.png"

cd "$work/game"
"$game" --scale 2 --record "$work/run.keys" &
player=$!
window=""
wait_for 20 find_window || fail "no window titled Lumaroc"
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
[ "$geometry" = "1280x960" ] || fail "the window is $geometry, not 1280x960"

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
wait_for 30 same_as "$work/sim_title2.png" || fail "the title at scale 2 is not lumaroc-sim's doubled"

to_song_3 "$work/sim_select2.png" || fail "the select screen at scale 2 is not lumaroc-sim's doubled"
cp "$work/now.png" "$screens/scale2.png"
start_level_1

record="$work/game/data/record.rec"
deadline=$((SECONDS + 240))
until [ -s "$record" ]; do
  [ $SECONDS -lt $deadline ] || fail "no record file within four minutes"
  strike_play_keys
done
sleep 1
press Escape
set +e
wait "$player"
status=$?
set -e
player=""
[ "$status" -eq 0 ] || fail "Escape on the song select ended the game with $status, not 0"
grep -q "SONGEND" "$work/run.keys" || fail "the key log has no SONGEND"

"$sim" --dir "$work/sim" --keys "$work/run.keys" >"$work/sim.json" || fail "lumaroc-sim could not replay the key log: $(cat "$work/sim.json")"
cmp "$record" "$work/sim/data/record.rec" || fail "the replay wrote another record file: $(od -An -t d4 "$record") against $(od -An -t d4 "$work/sim/data/record.rec")"
best=$(od -An -t d4 -j 48 -N 4 "$record" | tr -d ' ')
echo "replay passed: best score $best for song 3, level 1, the same from the key log"
