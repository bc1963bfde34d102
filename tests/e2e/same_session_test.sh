#!/usr/bin/env bash
# The same whole session on two builds of lumaroc-sim (x86-64 and ARM64, say) gives the same
# trace, the same kit calls and the same frames, byte for byte: the title, the song select, a
# play of song 3 on level 2 played by autoplay, and its result.
# Usage: same_session_test.sh LOAD_FDS SIM SIM_LAUNCHER OTHER_SIM
# OTHER_SIM is run through SIM_LAUNCHER ("" for none, qemu-aarch64 for an ARM64 build).
set -euo pipefail
load=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/session.keys" <<'KEYS'
0 +ENTER
85 -ENTER
100 +DOWN
102 -DOWN
120 +DOWN
122 -DOWN
140 +DOWN
142 -DOWN
170 +ENTER
172 -ENTER
176 +DOWN
178 -DOWN
190 +ENTER
192 -ENTER
KEYS
run() {  # NAME COMMAND...
  local name=$1
  shift
  mkdir -p "$work/$name/data"
  cp "$load" "$work/$name/"
  "$@" --dir "$work/$name" --keys "$work/session.keys" --autoplay --frames 9000 \
    --trace "$work/$name.trace" --calls "$work/$name.calls" \
    --capture "90:$work/$name-title.png" --capture "179:$work/$name-select.png" \
    --capture "1500:$work/$name-play.png" --capture "4000:$work/$name-play2.png" \
    --capture "8999:$work/$name-end.png" >/dev/null
}
run first "$2"
# shellcheck disable=SC2086  # the launcher is a command and its words
run second $3 "$4"
status=0
for f in .trace .calls -title.png -select.png -play.png -play2.png -end.png; do
  cmp -s "$work/first$f" "$work/second$f" || { echo "same session: $f differs"; status=1; }
done
cmp -s "$work/first/data/record.rec" "$work/second/data/record.rec" ||
  { echo "same session: the record files differ"; status=1; }
[ -s "$work/first/data/record.rec" ] || { echo "same session: the play saved no record"; status=1; }
[ $status -eq 0 ] && echo "same session: $(wc -l <"$work/first.trace") frames traced, the same on both"
exit $status
