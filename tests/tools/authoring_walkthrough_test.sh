#!/usr/bin/env bash
# Runs every command of docs/authoring.md's walkthrough as it stands, block by block, from a
# folder laid out like the project's top (build/ is this build), with a song of its own made
# first: the song must be played through with every row Great (grade 9), the song select must
# show the new title in song 3's place, and the pack's own folder must hold no record of it
# (the headless play is a preview, not the player's).
# Usage: authoring_walkthrough_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build_dir" "$work/build"
export XDG_RUNTIME_DIR="$work"
fail() { echo "walkthrough: $*"; exit 1; }

# The author's song: ten seconds cut from a built-in song, so any Ogg Vorbis at 44.1 kHz.
"$build_dir/tools/lumaroc-content/lumaroc-content" preview "$build_dir/content/load/music_1.ogg" \
  "$work/mysong.ogg" --from 10 --length 10 >/dev/null

# The indented blocks of the walkthrough, each run as one script (a block may hold a here-document).
awk '/^## Walkthrough/ { on = 1; next } on && /^## / { exit }
     on && /^    / { sub(/^    /, ""); block = block $0 "\n"; next }
     on && block != "" { printf "%s", block > (FILENAME ".block" ++n); block = "" }
     END { if (block != "") printf "%s", block > (FILENAME ".block" ++n) }' \
  "$source_dir/docs/authoring.md"
blocks=$(ls "$source_dir"/docs/authoring.md.block* 2>/dev/null | sort -V || true)
[ -n "$blocks" ] || fail "no command blocks in the walkthrough"
for block in $blocks; do mv "$block" "$work/"; done
cd "$work"
for block in $(ls authoring.md.block* | sort -V); do
  echo "--- $block"
  cat "$block"
  bash -e "$block" >"$work/stdout" 2>"$work/stderr" || { cat "$work/stderr"; fail "$block failed"; }
  if grep -v '^lumaroc-' "$work/stderr" | grep -q .; then cat "$work/stderr"; fail "$block: unexpected stderr"; fi
done

# The last block's sim run: song 3, level 1 at grade 9.
grades=$(tail -n 1 "$work/stdout" | sed -nE 's/.*"bestGrade":\[\[[^]]*\],\[[^]]*\],\[[^]]*\],\[([^]]*)\].*/\1/p')
[ "$grades" = "9,0" ] || fail "song 3's grades are '$grades', not 9 on level 1: $(tail -n 1 "$work/stdout")"

# The player's pack has no records before the player plays it.
[ -z "$(find mypack -path '*/data/*' -type f)" ] ||
  fail "the walkthrough wrote into the pack's records: $(find mypack -path '*/data/*' -type f)"

# The capture shows the new title: the same frame of the built-in game, both without records,
# differs only where the wheel's titles are drawn, and there it does differ.
[ -s mypack-select.png ] || fail "no select capture"
mkdir builtin fresh
cp build/game/load.fds builtin/
cp mypack/load.fds fresh/
"$build_dir/tools/lumaroc-sim/lumaroc-sim" --dir builtin --keys mypack-keys.txt --frames 141 \
  --capture 140:builtin.png --calls builtin-calls.txt >/dev/null
"$build_dir/tools/lumaroc-sim/lumaroc-sim" --dir fresh --keys mypack-keys.txt --frames 141 \
  --capture 140:fresh.png --calls pack-calls.txt >/dev/null
cmp -s mypack-select.png fresh.png || fail "the walkthrough's capture is not the pack's select"
grep -q '^140 DrawTextFormatted 430 180 #0F0F0F "My Song"$' pack-calls.txt || fail "the centre title is not My Song"
cmp -s fresh.png builtin.png && fail "the capture is the built-in game's"
diff <(grep -v DrawTextFormatted builtin-calls.txt) <(grep -v DrawTextFormatted pack-calls.txt) >/dev/null ||
  fail "the pack's select differs from the built-in one in more than its titles"
echo "walkthrough: song 3 played at grade 9 with its new title"
