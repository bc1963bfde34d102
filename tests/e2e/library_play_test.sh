#!/usr/bin/env bash
# The real game with a library of 200 songs (10 packs of 20 .sm songs over one shared Ogg made
# by sox), played from outside under Xvfb with keys through the X server: the song select shows
# the wheel with the library, Right jumps to the first pack, Enter opens it, Down goes to its
# first song and Enter opens the song's box of charts, each screen at rest equal pixel for pixel
# to lumaroc-sim's capture of it; Enter plays the first chart to its result, Enter leaves it,
# the play is in data/library-plays.db with a key log that lumaroc-sim replays to the same
# points; the game started again shows the chart's best in its box, where a chart never played
# shows none.
# Usage: library_play_test.sh LUMAROC LUMAROC_SIM CLOSE_WINDOW GAME_FOLDER SCREENSHOT_FOLDER
set -euo pipefail
game=$(realpath "$1")
sim=$(realpath "$2")
close_window=$(realpath "$3")
content=$(realpath "$4")
mkdir -p "$5"
screens=$(realpath "$5")
here=$(dirname "$0")
source "$here/xvfb_session.sh"
start_xvfb 640 480

work=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; [ -n "${player:-}" ] && kill $player 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work"
test_name=library-play
last_shot="$work/now.png"
told="$work/told.txt"
songs="$work/game/songs"
mkdir -p "$work/game" "$work/sim" "$work/sim-play" "$work/replay"
for folder in game sim sim-play replay; do cp "$content/load.fds" "$work/$folder/"; done

# A chart of a measure of rest, then four of MEASURE (rows of four columns, \n apart).
chart() {  # DIFFICULTY METER MEASURE
  printf '#NOTES:\n dance-single:\n :\n %s:\n %s:\n 0,0,0,0,0:\n0000\n0000\n0000\n0000\n' "$1" "$2"
  for _ in 1 2 3 4; do printf ',\n%b' "$3"; done
  printf ';\n'
}
# Packs 00 to 09 of songs 01 to 20, each a song.sm of two charts (Easy: a note a beat at 120 a
# minute, which keys struck now and then can hit; Hard: pairs too) beside a link to the one Ogg.
make_library() {
  mkdir -p "$songs"
  sox -q -n -r 44100 -c 2 "$work/music.ogg" synth 12 sine 440 vol 0.3
  local pack song folder
  for pack in 00 01 02 03 04 05 06 07 08 09; do
    for song in $(seq -f %02g 1 20); do
      folder="$songs/Pack $pack/Song $song"
      mkdir -p "$folder"
      ln "$work/music.ogg" "$folder/music.ogg"
      printf '#TITLE:Song %s-%s;\n#ARTIST:Tester %s;\n#MUSIC:music.ogg;\n#OFFSET:0;\n#BPMS:0=120;\n%s\n%s\n' \
        "$pack" "$song" "$pack" "$(chart Easy 2 '1000\n0100\n0010\n0001\n')" \
        "$(chart Hard 6 '1000\n0010\n0100\n0001\n1001\n0110\n1000\n0001\n')" >"$folder/song.sm"
    done
  done
}
make_library
played="$songs/Pack 00/Song 01/song.sm"
other="$songs/Pack 00/Song 02/song.sm"
# A chart's key: its file's SHA-256, its place among the file's single charts, no SyncOffset, no
# length of its own.
# The chart's identity: its file's hash, its place, no SyncOffset and the music's length in frames
# (12 s at 44.1 kHz: 529,200 samples, 735 a frame).
chart_key=$(sha256sum "$played" | cut -c1-64)/1/0/720
before=$(ls -lR --time-style=full-iso "$songs"; cat "$songs"/*/*/song.sm | sha256sum)

# What lumaroc-sim shows of the same screens: the title, then the select at rest after each of
# Enter (the title left), Right, Enter, Down, Enter, Left (the box closed) and Down (the next
# song, never played), 60 frames apart; a play of the chart on its result screen.
printf '0 +ENTER\n85 -ENTER\n' >"$work/select.keys"
step=180
for key in RIGHT ENTER DOWN ENTER LEFT DOWN; do
  printf '%d +%s\n%d -%s\n' $step $key $((step + 2)) $key >>"$work/select.keys"
  step=$((step + 60))
done
captures=()
for frame in 179 239 299 359 419 479 539; do captures+=(--capture "$frame:$work/sim_$frame.png"); done
mkdir -p "$work/empty"
"$sim" --dir "$work/empty" --frames 1 --capture "0:$work/backdrop.png" >/dev/null 2>&1
"$sim" --dir "$work/sim" --songs "$songs" --frames 100 --capture "90:$work/sim_title.png" >/dev/null
"$sim" --dir "$work/sim" --songs "$songs" --keys "$work/select.keys" --frames 540 "${captures[@]}" >/dev/null
echo "# chart: $chart_key" >"$work/chart.keys"
"$sim" --dir "$work/sim-play" --songs "$songs" --keys "$work/chart.keys" --autoplay --trace "$work/trace.jsonl" >/dev/null
result_start=$(awk -F'"scene":' '{split($2, a, ","); if (a[1] == 3) {split($0, f, "\"frame\":"); split(f[2], g, ","); print g[1]; exit}}' "$work/trace.jsonl")
[ -n "$result_start" ] || fail "lumaroc-sim never reached the result screen"
"$sim" --dir "$work/sim-play" --songs "$songs" --keys "$work/chart.keys" --autoplay --frames $((result_start + 301)) \
  --capture "$((result_start + 300)):$work/sim_result.png" >/dev/null

report="$work/game/data/library.log"
scanned() { grep -qx "200 songs, 400 charts; 0 songs and 0 charts left out" "$report" 2>/dev/null; }
start_game() {
  cd "$work/game"
  "$game" 2>"$told" &
  player=$!
  window=""
  wait_for 20 find_window || fail "no window titled Lumaroc"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  wait_for 30 same_as "$work/sim_title.png" || fail "the title at rest differs from lumaroc-sim's"
  # The scan is on the game's background work: the select is reached once it is done, as
  # lumaroc-sim, which scans before its first frame, has it.
  wait_for 30 scanned || fail "the library's scan did not end with 200 songs"
  xdotool keydown Return
  sleep 0.5
  xdotool keyup Return
  wait_for 10 same_as "$work/sim_179.png" || fail "the select with the library differs from lumaroc-sim's"
}
# Key $1 pressed on the select, then the screen at rest equal to lumaroc-sim's capture $2.
step_to() {
  press "$1"
  wait_for 10 same_as "$work/sim_$2.png" || fail "after $1 the select differs from lumaroc-sim's frame $2"
}
same_region() {  # REGION PICTURE: the last screenshot and the picture agree on that region
  [ "$(compare -metric AE -extract "$1" "$work/now.png" "$2" null: 2>&1)" = "0" ]
}

start_game
cp "$work/now.png" "$screens/library_select.png"
step_to Right 239
step_to Return 299
cp "$work/now.png" "$screens/library_pack.png"
step_to Down 359
step_to Return 419
cp "$work/now.png" "$screens/library_box.png"
press Return

# Play: all four arrows together now and then, so that every press can hit whatever is due.
result_shown() {
  shot "$work/now.png" || return 1
  for region in "150x40+10+45" "150x40+10+215" "150x40+10+315"; do same_region "$region" "$work/sim_result.png" || return 1; done
  # a grade picture stands where lumaroc-sim shows one: not the bare backdrop
  ! same_region 80x80+380+320 "$work/backdrop.png"
}
deadline=$((SECONDS + 120))
until result_shown; do
  [ $SECONDS -lt $deadline ] || fail "the result screen never showed"
  xdotool keydown Up Down Left Right
  sleep 0.05
  xdotool keyup Up Down Left Right
  sleep 0.15
done
cp "$work/now.png" "$screens/library_result.png"
# The result leaves on Enter for the song select, on the song played: its wheel as before.
on_song_played() { shot "$work/now.png" && same_region 240x480+400+0 "$work/sim_419.png"; }
xdotool keydown Return
wait_for 20 on_song_played || fail "Enter did not leave the result for the song select"
xdotool keyup Return

plays="$work/game/data/library-plays.db"
query() { sqlite3 "$plays" "$1"; }
row=$(query "select count(*), lower(hex(file_hash)) || '/' || position || '/' || sync_offset_ms || '/' || music_frames, difficulty from plays")
[ "$row" = "1|$chart_key|Easy" ] || fail "the plays database holds '$row', not one play of $chart_key on Easy"
points=$(query "select points from plays")
counts=$(query "select greats + goods + misses from plays")
[ "$points" -gt 0 ] || fail "the play scored no points"
[ "$counts" -eq 16 ] || fail "the play judged $counts rows, not 16"
# Its own key log, replayed alone by lumaroc-sim, comes to the same points.
query "select writefile('$work/played.keys', key_log) from plays" >/dev/null
replayed=$("$sim" --dir "$work/replay" --songs "$songs" --keys "$work/played.keys")
echo "$replayed" | grep -q "\"chart\":\"$chart_key\",.*\"points\":$points," ||
  fail "the play's key log replays to $replayed, not $points points"
close_and_expect_0

# Started again: the same way to the song, whose box shows the chart's best (beside Easy's row,
# left of the wheel) where lumaroc-sim's capture of the never-played chart shows nothing; the
# rest of the screen is as it was.
rm "$report"
start_game
step_to Right 239
step_to Return 299
press Down
best_region=110x40+135+86
shown_best() {
  shot "$work/now.png" && same_region 240x480+400+0 "$work/sim_359.png" && ! same_region "$best_region" "$work/sim_359.png"
}
wait_for 10 shown_best || fail "the song's box shows no best after a restart"
same_region 640x40+0+140 "$work/sim_359.png" || fail "below the best the box differs from lumaroc-sim's"
cp "$work/now.png" "$screens/library_best.png"
# The next song, never played, shows none: as lumaroc-sim's capture of it.
step_to Down 539
[ "$(query "select count(*) from plays")" = 1 ] || fail "the restart changed the plays"
close_and_expect_0

[ "$(ls -lR --time-style=full-iso "$songs"; cat "$songs"/*/*/song.sm | sha256sum)" = "$before" ] ||
  fail "the songs folder was written"
echo "library play passed: $points points for $chart_key"
