#!/usr/bin/env bash
# Song 3 played on the real game, side by side, on private Xvfb displays and PulseAudio
# daemons whose null sink keeps real time: once as it is, once with the window made inactive for
# 10 s in the middle (with no window manager, and under openbox), and once with the audio device
# removed in the middle and restored 10 s later. Every play must end on the frame the plain one
# ends on (within the sound device's drift), judge all 96 rows, and its key log must replay in
# lumaroc-sim to the same record file, byte for byte.
# With LUMAROC_LAUNCHER set, the game runs through it (wine64 for the Windows exe), each play in
# a Wine of its own (tests/e2e/wine_session.sh: a Windows game refuses a second copy in the same
# Wine); LUMAROC_PLAYS names the plays to make, by default all of them.
# Usage: world_pause_test.sh LUMAROC LUMAROC_SIM GAME_FOLDER
set -euo pipefail
launcher=${LUMAROC_LAUNCHER:-}
# Under Wine, SDL's Windows drivers reach the daemon through Wine's own PulseAudio driver.
audio_driver=pulseaudio
[ -z "$launcher" ] || audio_driver=""
game=$(realpath "$1")
sim=$(realpath "$2")
content=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_session.sh"
source "$here/pulse_session.sh"
source "$here/wine_session.sh"
test_name=world_pause
work=$(mktemp -d)
pids=()
# Stopped from outside (a test's time out), the plays still take their displays and daemons
# down with them.
trap 'exit 1' TERM INT
trap '[ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true; wait; rm -rf "$work"' EXIT
# The end frame of the plain play against the others', in frames: the null sink's clock runs
# some 0.09 % ahead of the system's, 5 frames over the song, and a play that spends part of its
# song on the system's clock (its device removed) ends up to that much later.
drift=6

# The title at rest, as lumaroc-sim shows it: each game takes its keys once it shows that (Wine's
# start beside other plays can take a while). The song select with song 3 chosen: the play
# starts from there.
mkdir -p "$work/reference/data"
cp "$content/load.fds" "$work/reference/"
"$sim" --dir "$work/reference" --frames 100 --capture "90:$work/title.png" >/dev/null
title_shot=$work/title.png
write_select_keys "$work/select.keys"
"$sim" --dir "$work/reference" --keys "$work/select.keys" --frames 180 \
  --capture "179:$work/select.png" >/dev/null
select_shot=$work/select.png

# One play in its own folder $work/NAME: EVENT is none, switch, switch-wm or device.
play() {
  local name=$1 event=$2 dir="$work/$1"
  mkdir -p "$dir/game/data"
  cp "$content/load.fds" "$dir/game/"
  start_xvfb 1280 1024
  start_pulse "$dir/pulse"
  wm="" logo="" player="" wine=""
  local work="$dir"
  trap 'exit 1' TERM INT
  trap 'kill $player $logo $wm 2>/dev/null || true; [ -z "$wine" ] || stop_wine; stop_pulse; kill $XVFB_PID 2>/dev/null || true' EXIT
  if [ -n "$launcher" ]; then
    start_wine "$dir/wine" || { echo "$name: Wine did not start"; return 1; }
    wine=1
  fi
  if [ "$event" = switch-wm ]; then
    openbox --config-file /dev/null >/dev/null 2>&1 &
    wm=$!
    sleep 1
  fi
  # The other window the focus goes to.
  xlogo -geometry 100x100+0+0 &
  logo=$!
  wait_for 10 xdotool search --class xlogo >/dev/null || { echo "$name: no xlogo"; return 1; }
  local other
  other=$(xdotool search --class xlogo | head -1)
  cd "$dir/game"
  SDL_AUDIODRIVER=$audio_driver XDG_RUNTIME_DIR="$dir" $launcher "$game" --record "$dir/run.keys" \
    2>"$dir/told.txt" &
  player=$!
  window=""
  wait_for 20 find_window || { echo "$name: no window titled Lumaroc"; return 1; }
  focus() { if [ -n "$wm" ]; then xdotool windowactivate --sync "$1"; else xdotool windowfocus --sync "$1"; fi; }
  focus "$window" 2>/dev/null || focus "$window"
  wait_for 30 same_as "$title_shot" || { echo "$name: the title at rest is not lumaroc-sim's"; return 1; }
  # Down held for a good many frames, so that a busy machine's slow frame cannot miss one.
  to_song_3 "$select_shot" 0.2 || { echo "$name: song 3 is not chosen"; return 1; }
  start_level_1
  local started=$SECONDS done_event=0 record="$dir/game/data/record.rec"
  until [ -s "$record" ]; do
    [ $((SECONDS - started)) -lt 240 ] || { echo "$name: no record file within four minutes"; return 1; }
    if [ $done_event = 0 ] && [ $((SECONDS - started)) -ge 40 ]; then
      done_event=1
      case $event in
        switch|switch-wm) focus "$other"; sleep 10; focus "$window" ;;
        # The keys go on meanwhile, as the song does.
        device) (remove_sink; sleep 10; restore_sink) & ;;
      esac
    fi
    strike_play_keys
  done
  sleep 1
  press Escape
  local status=0
  wait "$player" || status=$?
  player=""
  [ "$status" -eq 0 ] || { echo "$name: the game ended with $status"; cat "$dir/told.txt"; return 1; }
  echo ok >"$dir/played"
}

read -r -a names <<<"${LUMAROC_PLAYS:-plain switch switch-wm device}"
for name in "${names[@]}"; do
  event=$name
  [ "$name" = plain ] && event=none
  (play "$name" "$event") >"$work/$name.out" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
pids=()

# From the replay's trace: the most rows judged in any frame of the play, and the play's frame
# (from the music's start) in which the music was found ended.
judged_of() {
  python3 -c 'import json,sys
print(max(r["greatCount"]+r["goodCount"]+r["missCount"] for r in map(json.loads, open(sys.argv[1]))))' "$1"
}
end_of() {
  python3 -c 'import json,sys
print(max(r["musicFrame"] for r in map(json.loads, open(sys.argv[1]))))' "$work/$1/trace.json"
}
for name in "${names[@]}"; do
  [ -f "$work/$name/played" ] || { sed 's/^/  /' "$work/$name.out"; fail "the $name play did not finish"; }
  grep -q SONGEND "$work/$name/run.keys" || fail "the $name play's key log has no SONGEND"
  mkdir -p "$work/$name/sim/data"
  cp "$content/load.fds" "$work/$name/sim/"
  "$sim" --dir "$work/$name/sim" --keys "$work/$name/run.keys" --trace "$work/$name/trace.json" \
    >/dev/null || fail "lumaroc-sim could not replay the $name play's key log"
  cmp -s "$work/$name/game/data/record.rec" "$work/$name/sim/data/record.rec" ||
    fail "the $name play's replay wrote another record file"
  judged=$(judged_of "$work/$name/trace.json")
  echo "$name: music ended in the play's frame $(end_of "$name"), $judged rows judged"
  [ "$judged" -eq 96 ] || fail "the $name play judged $judged rows, not 96"
done
plain=$(end_of plain)
for name in "${names[@]}"; do
  end=$(end_of "$name")
  [ $((end - plain)) -le $drift ] && [ $((plain - end)) -le $drift ] ||
    fail "the $name play's music ended at frame $end, the plain one's at $plain"
done
echo "world pause passed: the music ended in the same frame, within $drift, in each of: ${names[*]}"
