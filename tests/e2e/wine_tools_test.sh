#!/usr/bin/env bash
# The Windows tools under Wine give what the Linux tools give: lumaroc-pack makes the same
# archive byte for byte from a folder with Japanese names and lists, extracts and cats it the
# same, lumaroc-chart compiles the same charts, lumaroc-sim runs the same frames and draws the
# same pixels. Wine's prefix, HOME and locale come from the caller (scripts/build-windows.sh).
# Usage: wine_tools_test.sh WINDOWS_BIN LINUX_BUILD
set -euo pipefail
windows=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "windows tools: $*"
  exit 1
}

# A small tree with a Japanese folder and file name, a picture and a chart of the game's own.
tree="$work/tree"
mkdir -p "$tree/曲/譜面" "$tree/Empty"
cp "$linux/content/load/rank.png" "$tree/"
cp "$linux/content/load/score_1.sco" "$tree/曲/譜面/"
printf 'hello' >"$tree/曲/挨拶.txt"
touch -d '2024-01-02 03:04:05.123456700' "$tree"/*.png "$tree/曲/挨拶.txt" "$tree/曲/譜面/score_1.sco"

"$linux/tools/lumaroc-pack/lumaroc-pack" create "$work/linux.fds" "$tree"
(cd "$work" && $wine "$windows/lumaroc-pack.exe" create windows.fds tree) ||
  fail "lumaroc-pack.exe create failed"
cmp "$work/linux.fds" "$work/windows.fds" || fail "the archives differ"
"$linux/tools/lumaroc-pack/lumaroc-pack" list "$work/linux.fds" >"$work/linux.list"
(cd "$work" && $wine "$windows/lumaroc-pack.exe" list windows.fds) | tr -d '\r' >"$work/windows.list"
cmp "$work/linux.list" "$work/windows.list" || fail "the listings differ"
(cd "$work" && $wine "$windows/lumaroc-pack.exe" extract windows.fds out) || fail "extract failed"
# cat writes the bytes as they are: a PNG's signature holds CR LF and a lone LF.
(cd "$work" && $wine "$windows/lumaroc-pack.exe" cat windows.fds rank.png) | cmp - "$tree/rank.png" ||
  fail "lumaroc-pack.exe cat changes the bytes of rank.png"
diff -r "$tree" "$work/out" || fail "the extracted tree differs from the packed one"

for chart in "$source_dir"/content/charts/*.chart; do
  name=$(basename "$chart" .chart)
  cp "$chart" "$work/$name.chart"
  "$linux/tools/lumaroc-chart/lumaroc-chart" compile "$chart" "$work/$name.linux.sco"
  (cd "$work" && $wine "$windows/lumaroc-chart.exe" lint "$name.chart" >/dev/null &&
     $wine "$windows/lumaroc-chart.exe" compile "$name.chart" "$name.windows.sco") ||
    fail "lumaroc-chart.exe failed on $name"
  cmp "$work/$name.linux.sco" "$work/$name.windows.sco" || fail "$name compiles differently"
done

# The whole game headless: the same trace on every frame, the same pixels on captured frames.
mkdir -p "$work/game/data"
cp "$linux/game/load.fds" "$work/game/"
printf '0 +ENTER\n85 -ENTER\n100 +DOWN\n102 -DOWN\n170 +ENTER\n172 -ENTER\n180 +ENTER\n182 -ENTER\n' >"$work/keys.txt"
run_sim() {  # SIM NAME
  "${@:3}" "$1" --dir "$work/game" --keys "$work/keys.txt" --autoplay --frames 1200 \
    --trace "$work/$2.jsonl" --capture "90:$work/$2-title.png" --capture "179:$work/$2-select.png" \
    --capture "1100:$work/$2-play.png" >/dev/null
}
run_sim "$linux/tools/lumaroc-sim/lumaroc-sim" linux
rm -f "$work/game/data/record.rec"
(cd "$work" && run_sim "$windows/lumaroc-sim.exe" windows $wine) || fail "lumaroc-sim.exe failed"
tr -d '\r' <"$work/windows.jsonl" | cmp - "$work/linux.jsonl" || fail "the traces differ"
for shot in title select play; do
  [ "$(compare -metric AE "$work/linux-$shot.png" "$work/windows-$shot.png" null: 2>&1)" = "0" ] ||
    fail "the $shot frame differs"
done

# A library of an Ogg song and an MP3 song (made by sox and lame), each chart played headless to
# its result by the autoplay: the same counts and points as on Linux, all Great, and the play
# saved in the game folder's plays database, not in the songs folder.
songs="$work/songs"
mkdir -p "$songs/Pack/Ogg" "$songs/Pack/Mp3"
sox -q -r 44100 -c 2 -n "$songs/Pack/Ogg/music.ogg" synth 8 sine 440 vol 0.5
sox -q -r 44100 -c 2 -n -b 16 "$work/music.wav" synth 8 sine 550 vol 0.5
lame --quiet -b 128 "$work/music.wav" "$songs/Pack/Mp3/music.mp3"
step_file() {  # MUSIC
  printf '#TITLE:Song;\n#MUSIC:%s;\n#OFFSET:-1;\n#BPMS:0=120,4=150;\n#STOPS:2=0.5;\n#NOTES:\n dance-single:\n :\n Hard:\n 5:\n 0,0,0,0,0:\n1000\n0100\n0010\n0001\n,\n1100\n0000\n0011\n0000\n;\n' "$1"
}
step_file music.ogg >"$songs/Pack/Ogg/ogg.sm"
step_file music.mp3 >"$songs/Pack/Mp3/mp3.sm"
for song in Ogg/ogg.sm Mp3/mp3.sm; do
  # The chart's identity ends in the music's length: 8 s, 480 frames (the MP3's without its encoder's delay and padding).
  printf '# chart: %s/1/0/480\n' "$(sha256sum "$songs/Pack/$song" | cut -d' ' -f1)" >"$work/chart.keys"
  for system in linux windows; do
    rm -rf "$work/library-$system" && mkdir -p "$work/library-$system"
    cp "$linux/game/load.fds" "$work/library-$system/"
  done
  "$linux/tools/lumaroc-sim/lumaroc-sim" --dir "$work/library-linux" --songs "$songs" --keys "$work/chart.keys" \
    --autoplay >"$work/library-linux.json"
  (cd "$work" && $wine "$windows/lumaroc-sim.exe" --dir library-windows --songs songs --keys chart.keys --autoplay) |
    tr -d '\r' >"$work/library-windows.json" || fail "lumaroc-sim.exe --songs failed on $song"
  played=$(grep -o '"libraryPlays":\[[^]]*\]' "$work/library-linux.json") || fail "no library play on Linux"
  [ "${played#*\"greats\":6,\"goods\":0,\"misses\":0}" != "$played" ] || fail "$song on Linux: $played"
  [ "$(grep -o '"libraryPlays":\[[^]]*\]' "$work/library-windows.json")" = "$played" ] ||
    fail "$song plays otherwise under Wine: $(cat "$work/library-windows.json")"
  [ -s "$work/library-windows/data/library-plays.db" ] || fail "$song: no plays database under Wine"
done
[ -z "$(find "$songs" -newer "$work/chart.keys" -o -name '*.db')" ] || fail "the songs folder was written"
echo "windows tools passed: the same archive, charts, trace, frames and library plays as on Linux"
