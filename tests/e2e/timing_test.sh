#!/usr/bin/env bash
# Hit timing in the real window under Xvfb: one XTest sender presses the keys of a small chart's
# rows at moments it knows, early and late by chosen amounts; the game, playing with the timing
# panel and keeping its key log, must time each press within 2 ms of the moment it was sent
# (against the time its row's frame was due), and lumaroc-sim, replaying the key log, must judge
# every row at the same distance in frames. The replay's graph is the README's (docs/timing.png).
# Usage: timing_test.sh LUMAROC LUMAROC_SIM LUMAROC_CHART XTEST_KEYS CONTENT_LOAD SCREENS
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")
chart=$(realpath "$3")
sender=$(realpath "$4")
content=$(realpath "$5")
mkdir -p "$6"
screens=$(realpath "$6")
here=$(dirname "$0")
test_name=timing
source "$here/xvfb_session.sh"
start_xvfb 640 480

work=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"

# Twelve rows a second apart, each lane in turn.
lanes=(left right up down)
keysyms=(Left Right Up Down)
{
  echo "bpm 120"
  echo "offset 0"
  for row in $(seq 0 11); do echo "@$((120 + 60 * row)) ${lanes[$((row % 4))]}"; done
} >"$work/timing.chart"
for side in game sim; do
  mkdir -p "$work/$side/data"
  cp -r "$content" "$work/$side/load"
  "$chart" compile "$work/timing.chart" "$work/$side/load/score_0.sco"
done

# The title is left with Enter held until it rests; two Enters on the song select choose song 0
# at level 1, the second at 2300 ms. The play's first frame follows within two frames; row
# time T is due about (T + 602) frames after that Enter. Each row's key goes down early or late
# by its chosen amount, within the Good window whatever the start's few milliseconds.
errors=(-110 -70 -40 -15 0 6 13 30 55 85 120 -25)
confirm=2300
{
  echo "0 Return +"; echo "1500 Return -"
  echo "1900 Return +"; echo "1950 Return -"
  echo "$confirm Return +"; echo "$((confirm + 50)) Return -"
  for row in $(seq 0 11); do
    at=$(python3 -c "print(round($confirm + ($((120 + 60 * row)) + 602) * 1000 / 60 + ${errors[$row]}))")
    echo "$at ${keysyms[$((row % 4))]} +"
    echo "$((at + 50)) ${keysyms[$((row % 4))]} -"
  done
  last=$(python3 -c "print(round($confirm + (120 + 60 * 11 + 602) * 1000 / 60 + 1000))")
  echo "$last Escape +"; echo "$((last + 50)) Escape -"
  echo "$((last + 600)) Escape +"; echo "$((last + 650)) Escape -"
} >"$work/plan.txt"

cd "$work/game"
"$game" --record "$work/run.keys" --timing yes 2>"$work/told.txt" &
player=$!
told="$work/told.txt"
window=""
wait_for 20 find_window || fail "no window titled Lumaroc"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 1
"$sender" <"$work/plan.txt" >"$work/sent.txt" || fail "the sender failed"
set +e
wait "$player"
status=$?
set -e
player=""
[ "$status" -eq 0 ] || fail "the game ended with $status, not 0"

last_frame=$(grep -v '^#' "$work/run.keys" | tail -1 | cut -d' ' -f1)
"$sim" --dir "$work/sim" --keys "$work/run.keys" --frames "$((last_frame + 2))" \
  --timing "$work/replay.csv" >/dev/null || fail "lumaroc-sim could not replay the key log"
"$sim" --dir "$work/sim" --keys "$work/run.keys" --frames "$((last_frame + 2))" \
  --timing "$screens/timing.png" >/dev/null || fail "lumaroc-sim could not draw the graph"

python3 - "$work/sent.txt" "$work/run.keys" "$work/replay.csv" <<'PY' || fail "the times do not agree"
import csv, sys
sent = [float(l.split()[2]) for l in open(sys.argv[1])
        if l.split()[0] in ("Left", "Right", "Up", "Down") and l.split()[1] == "+"]
hits = []
for line in open(sys.argv[2]):
    if line.startswith("# hit "):
        hits.append({k: float(v) for k, v in (w.split("=") for w in line.split()[2:])})
replay = [r for r in csv.DictReader(open(sys.argv[3])) if r["judgement"] != "Miss"]
ok = len(sent) == len(hits) == len(replay) == 12
print(f"timing: {len(sent)} presses sent, {len(hits)} hits timed, {len(replay)} replayed")
for s, h, r in zip(sent, hits, replay):
    moment = s % 2**31 - h["due"]  # the moment sent, against the row's frame's due time
    line = (f"row {int(h['row'])}: sent {moment:+8.2f} ms, game {h['ms']:+8.2f} ms, "
            f"frames {int(h['frames']):+d}, replay {int(r['error_frames']):+d}")
    good = abs(h["ms"] - moment) <= 2 and int(h["frames"]) == int(r["error_frames"]) \
        and int(h["row"]) == int(r["row"])
    print(line + ("" if good else "  <- wrong"))
    ok = ok and good
sys.exit(0 if ok else 1)
PY
echo "timing passed"
