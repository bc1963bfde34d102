#!/usr/bin/env bash
# make_content_seeds.sh OUT [CONTENT_DIR]: makes in OUT, beside the archive seeds, the seed
# corpora of the content readers: small PNGs of every colour type and depth, short Ogg Vorbis
# and MP3 files (mono and stereo, several rates; MP3 with and without its LAME/Xing header), charts and record files made here, the text charts of
# content/, and the game's own pictures, short sounds and charts from CONTENT_DIR (a build's
# content/load) when it exists.
set -euo pipefail
sources=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
content=${2:-}
cd "$out"
rm -rf fuzz_png_decode fuzz_ogg_decode fuzz_mp3_decode fuzz_chart fuzz_record fuzz_chart_tool
mkdir -p fuzz_png_decode fuzz_ogg_decode fuzz_mp3_decode fuzz_chart fuzz_record fuzz_chart_tool

python3 - "$out/fuzz_png_decode" <<'PY'
import struct, sys, zlib
out = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(name, width, height, depth, colour, row, extra=b""):
    raw = b"".join(b"\0" + row(y) for y in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    with open(f"{out}/{name}.png", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
png("gray1", 9, 3, 1, 0, lambda y: bytes([0xA5, 0x80]))
png("gray8", 5, 4, 8, 0, lambda y: bytes(range(y, y + 5)))
png("gray16", 3, 2, 16, 0, lambda y: bytes(6))
png("rgb8", 4, 3, 8, 2, lambda y: bytes(range(12)))
png("palette", 4, 2, 4, 3, lambda y: bytes([0x01, 0x23]),
    chunk(b"PLTE", bytes(range(48))) + chunk(b"tRNS", bytes([0, 128])))
png("gray_alpha", 3, 3, 8, 4, lambda y: bytes(6))
png("rgba8", 3, 2, 8, 6, lambda y: bytes(range(12)))
png("rgba16", 2, 2, 16, 6, lambda y: bytes(16))
PY

for spec in "1 22050 0.2" "2 44100 0.3" "2 8000 0.1" "1 48000 0.05"; do
  read -r channels rate seconds <<<"$spec"
  sox -q -n -r "$rate" -c "$channels" "$out/fuzz_ogg_decode/sine_${channels}_${rate}.ogg" \
    synth "$seconds" sine 440 vol 0.5
done
# MP3 by lame, when it is there: short, so that a whole file fits the target's longest input.
if command -v lame >/dev/null; then
  for spec in "1 22050 0.3 -b 32" "2 44100 0.2 -b 128" "2 48000 0.1 -V 2" "1 8000 0.5 -b 8" \
              "2 44100 0.2 -b 64 -t" "2 44100 0.1 -b 96 --add-id3v2 --tt Seed"; do
    read -r channels rate seconds options <<<"$spec"
    name="sine_${channels}_${rate}$(tr -d " -" <<<"$options")"
    sox -q -r "$rate" -c "$channels" -n -b 16 "$out/$name.wav" synth "$seconds" sine 440 vol 0.5
    lame --quiet --resample "$(awk "BEGIN {print $rate / 1000}")" $options "$out/$name.wav" \
      "$out/fuzz_mp3_decode/$name.mp3"
    rm "$out/$name.wav"
  done
fi

# Charts: a settings byte, then 24-byte records (time, 20 lane bytes) ending with a zero time.
record() {  # time lane...
  local time=$1 lanes=(0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0)
  shift
  for lane in "$@"; do lanes[$lane]=1; done
  printf "\\x$(printf %02x $((time & 255)))\\x$(printf %02x $((time >> 8 & 255)))"
  printf "\\x$(printf %02x $((time >> 16 & 255)))\\x$(printf %02x $((time >> 24 & 255)))"
  for flag in "${lanes[@]}"; do printf "\\x$(printf %02x "$flag")"; done
}
{ printf '\x00'; record 200 0; record 230 1 2; record 260 3; record 0; } >"$out/fuzz_chart/level1"
{ printf '\x01'; record -400 4; record 100 5 7; record 101 6; record 0; } >"$out/fuzz_chart/level2"
{ printf '\x02'; for t in $(seq 10 10 600); do record "$t" $((t % 8)); done; } >"$out/fuzz_chart/no_end"

head -c 80 /dev/zero >"$out/fuzz_record/empty_table"
{ for v in 1000 2000 9 8 500 0 5 0 123456 7654321 9 9 1 2 3 4 5 6 7 8; do
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))"
    printf "\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))"
  done; printf '\x03\xe8\x03\x00\x00\xe8\x03\x00\x00'; } >"$out/fuzz_record/full_table"

# lumaroc-chart's inputs: the text charts of the game's sources (a zero byte first) and the
# records above (an odd byte first).
for chart in "$sources"/content/charts/*.chart; do
  [ -e "$chart" ] && { printf '\x00'; cat "$chart"; } >"fuzz_chart_tool/$(basename "$chart")"
done
for records in fuzz_chart/*; do
  { printf '\x01'; tail -c +2 "$records"; } >"fuzz_chart_tool/$(basename "$records").sco"
done

# The game's own content, where a build has made it; the long musics would only slow the runs,
# and of the short ones the first 16 KB (the target's longest input: the headers and some pages).
if [ -n "$content" ] && [ -d "$content" ]; then
  find "$content" -maxdepth 1 -iname '*.png' -size -256k -exec cp {} "$out/fuzz_png_decode/" \;
  for sound in $(find "$content" -maxdepth 1 -iname '*.ogg' -size -256k); do
    head -c 16384 "$sound" >"$out/fuzz_ogg_decode/$(basename "$sound")"
  done
  for chart in "$content"/score_*.sco; do
    [ -e "$chart" ] && { printf '\x01'; cat "$chart"; } >"$out/fuzz_chart/$(basename "$chart")"
  done
fi
touch content_stamp
