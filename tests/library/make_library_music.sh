#!/usr/bin/env bash
# make_library_music.sh OUT: the music of the library's play tests, made with sox and lame as
# packs make theirs: twenty seconds as Ogg Vorbis and as MP3, and 110 seconds of small Ogg
# (8 kHz mono, resampled by the kit) for a chart of more than the built-in table's rows.
set -euo pipefail
out=$1
mkdir -p "$out"
sox -q -r 44100 -c 2 -n "$out/song.ogg" synth 20 sine 440 vol 0.5
sox -q -r 44100 -c 2 -n -b 16 "$out/song.wav" synth 20 sine 550 vol 0.5
lame --quiet -b 128 "$out/song.wav" "$out/song.mp3"
rm "$out/song.wav"
sox -q -r 8000 -c 1 -n "$out/long.ogg" synth 110 sine 330 vol 0.5
# The longest music that plays, fifteen minutes (small at 8 kHz mono), under a chart of 20,000 rows.
sox -q -r 8000 -c 1 -n "$out/longest.ogg" synth 900 sine 330 vol 0.5
touch "$out/stamp"
