#!/usr/bin/env bash
# Makes the fuzz targets' seed corpora: small archives of every version, scrambled and not, a
# few hand-made LZ blocks, and plain files for the encoder's round trip.
set -euo pipefail
pack=$1
out=$2
rm -rf "$out"
mkdir -p "$out/fuzz_archive" "$out/fuzz_lz_decode" "$out/fuzz_lz_round_trip" "$out/fuzz_settings" \
  "$out/fuzz_key_script" "$out/fuzz_step_chart" "$out/fuzz_titles" "$out/fuzz_library_scan" \
  "$out/fuzz_submission"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/load/SUB" "$tree/load/Empty"
printf 'score %.0s' $(seq 40) >"$tree/load/score_0.sco"
printf 'x' >"$tree/load/one.bin"
: >"$tree/load/empty.bin"
printf 'up down left right ' >"$tree/load/SUB/Deep.txt"
for version in 0 1 2 3 4 5 6; do
  "$pack" create --version "$version" "$out/fuzz_archive/v$version.fds" "$tree/load"
  "$pack" create --version "$version" --no-scramble "$out/fuzz_archive/v$version-plain.fds" "$tree/load"
done
"$pack" create --codepage 1200 --no-scramble "$out/fuzz_archive/utf16.fds" "$tree/load"
printf '\x09\x00\x00\x00\x0d\x00\x00\x00\xf0a\xf0\x20\x00' >"$out/fuzz_lz_decode/run.lz"
printf '\x03\x00\x00\x00\x0d\x00\x00\x00\xf0a\xf0\xf0b' >"$out/fuzz_lz_decode/escape.lz"
printf '\x46\x00\x00\x00\x0e\x00\x00\x00\xf0q\xf0\x0c\x02\x00' >"$out/fuzz_lz_decode/long.lz"
cp "$tree/load/score_0.sco" "$tree/load/SUB/Deep.txt" "$out/fuzz_lz_round_trip/"
printf 'scale = 2\nfullscreen = yes # big\noffset = -35\nmusic_volume = 40\neffects_volume = 100\n' \
  >"$out/fuzz_settings/every-kind.ini"
printf '\xef\xbb\xbfkey.up = W\r\nkey.up2 = UP\r\nkey.menu_left = kp_left\r\nrecord = run.keys\r\n' \
  >"$out/fuzz_settings/bom-crlf-keys.ini"
printf 'scale = 9\nscale = 3\nfullscreen maybe\n\x1b[31m = 1\n' >"$out/fuzz_settings/problems.ini"
printf '# settings: offset=20 key.up=UP key.down=DOWN key.left=LEFT key.right=RIGHT key.up2=W\n0 +ENTER\n85 -ENTER\n100 +DOWN\n102 -DOWN\n120 BLUR 500\n130 SONGEND\n' \
  >"$out/fuzz_key_script/replay.keys"
printf '0 +KP_ENTER # comment\n5 -KP_ENTER\n7 +W\n7 +S\n9 -W\n9 -S\n' >"$out/fuzz_key_script/keypad.keys"
# The StepMania reader's input is a byte choosing the form (even: .sm, odd: .ssc), then the file.
{ printf '\x00'; printf '#OFFSET:0.1;\n#BPMS:0=120,4=180;\n#STOPS:2=0.5;\n#NOTES:\n dance-single:\n :\n Easy:\n 2:\n :\n'
  printf '1000\n0100\n0010\n0001\n,\n1001\n2000\n3000\nM000\n;\n'; } >"$out/fuzz_step_chart/bpm-stop-jump.sm"
{ printf '\x01'; printf '#VERSION:0.83;\n#OFFSET:0;\n#BPMS:0=150;\n#NOTEDATA:;\n#STEPSTYPE:dance-single;\n'
  printf '#DIFFICULTY:Hard;\n#BPMS:0=100;\n#DELAYS:1=0.25;\n#NOTES:\n1000\n0100\n0010\n0001\n;\n'; } \
  >"$out/fuzz_step_chart/own-timing.ssc"
printf 'First Song\nSecond\n\xe6\x9b\xb2\xe3\x81\xae\xe5\x90\x8d\nA%%s title long enough to be cut\nFive\n' \
  >"$out/fuzz_titles/five.txt"
printf '\xef\xbb\xbfOne\r\nTwo\r\n' >"$out/fuzz_titles/bom-short.txt"
# The library scan's input is a tree: "d PATH", "l PATH<TAB>TARGET", "f PATH" and the file's
# bytes up to a line "%%".
sm='#TITLE:T;\n#MUSIC:A.OGG;\n#OFFSET:-1;\n#BPMS:0=120;\n#NOTES:\n dance-single:\n :\n Hard:\n 5:\n :\n1000\n0100\n1110\n0001\n;\n'
{ printf 'f Pack/pack.ini\n[Group]\nSyncOffset=ITG\n%%%%\nf Pack/Song/a.sm\n'; printf "$sm"
  printf '%%%%\nf Pack/Song/a.ogg\nOggS\n%%%%\nf Pack/Both/b.ssc\n#VERSION:0.83;\n#MUSIC:b.ogg;\n#OFFSET:-1;\n#BPMS:0=90;\n'
  printf '#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#NOTES:\n1000\n;\n%%%%\nf Pack/Both/b.sm\n'; printf "$sm"
  printf '%%%%\nf Pack/Both/b.ogg\nOggS\n'; } >"$out/fuzz_library_scan/two-songs.tree"
printf 'f Own/Rain/rain.lumaroc\ntitle Rain\nmusic Rain.OGG\npreview 1 2\nchart a.chart Easy 1\nchart b c.chart Hard x\n%%%%\nf Own/Rain/a.chart\nbpm 120\n0 up\n1 down left\n%%%%\nf Own/Rain/rain.ogg\nOggS\n' \
  >"$out/fuzz_library_scan/text-charts.tree"
printf 'd P/S\nl P/S/loop\t.\nl P/Up\t.\nl P/S/a.sm\tnothing.sm\nl P/T\tS\nf P/U/x.sm\n#BPMS:0=0;\n' \
  >"$out/fuzz_library_scan/links.tree"
# A score server's request body: the fields of a submission, signed or not (the kept corpus has a
# signed one).
printf '{"player":"Ayumi","key":"%064d","version":"1.0.0","rules":1,"content":"%064d","play":0,"keylog":"# rules: 1\\n90 +ENTER\\n","signature":"%0128d"}' 0 0 0 \
  >"$out/fuzz_submission/unsigned.json"
touch "$out/stamp"
