#!/usr/bin/env bash
# make_music.sh OUT: the music of the sound tests, made with sox and lame as packs make theirs.
# Sines of a known length (in samples), pitch and rate; lame writes its LAME/Xing header (the
# encoder delay and padding) unless told -t. Every file is encoded at its source's rate.
set -euo pipefail
out=$1
mkdir -p "$out"
mp3() {  # NAME RATE CHANNELS SAMPLES HZ LAME_OPTIONS...: a sine at half of full scale
  local name=$1 rate=$2 channels=$3 samples=$4 hz=$5
  shift 5
  sox -q -r "$rate" -c "$channels" -n -b 16 "$out/$name.wav" synth "${samples}s" sine "$hz" vol 0.5
  lame --quiet --resample "$(awk "BEGIN {print $rate / 1000}")" "$@" "$out/$name.wav" "$out/$name"
  rm "$out/$name.wav"
}
mp3 stereo_44100.mp3 44100 2 100000 441 -b 128
mp3 mono_44100_vbr.mp3 44100 1 77777 441 -V 4
mp3 sine_48000.mp3 48000 2 144000 1000 -b 192
mp3 mono_22050.mp3 22050 1 66150 1000 -b 64
sox -q -r 48000 -c 2 -n "$out/sine_48000.ogg" synth 144000s sine 1000 vol 0.5
# Fifteen minutes (at 48 kbps or less a frame has no room for the LAME/Xing header).
mp3 long.mp3 44100 1 $((15 * 60 * 44100)) 441 -b 64
# A second more than the longest sound, small at 8 kHz.
mp3 too_long.mp3 8000 1 $((901 * 8000)) 441 -b 8
# No header: a second at 320 kbps, then ten at 32 kbps. A length estimated from the first frame's
# bit rate and the file's size would be some 2 s.
mp3 part_320.mp3 44100 2 44100 441 -b 320 -t
mp3 part_32.mp3 44100 2 441000 441 -b 32 -t
cat "$out/part_320.mp3" "$out/part_32.mp3" >"$out/untagged.mp3"
rm "$out/part_320.mp3" "$out/part_32.mp3"
# Thirty seconds of a rising sweep for the previews: no two instants alike, so a span cut a frame
# off its start is told apart.
sox -q -r 44100 -c 2 -n "$out/sweep.ogg" synth 30 sine 200:4000 vol 0.5
mp3 sweep.mp3 44100 2 $((30 * 44100)) 200:4000 -b 192
touch "$out/stamp"
