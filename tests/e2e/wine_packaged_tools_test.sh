#!/usr/bin/env bash
# The tools a Windows package puts beside lumaroc.exe, run under Wine from the folder the player
# has (the zip's, or the installer's in Program Files), as console programs: each answers --help
# with its usage, lumaroc-pack.exe lists the folder's load.fds and takes a chart out of it (the
# same bytes as extract gives), lumaroc-chart.exe finds no fault in that chart, and
# lumaroc-sim.exe plays a copy of the content headless in a folder of its own; NOTICES.txt names
# SQLite, which the tools hold. Nothing is written into the package's folder.
# Wine's prefix, HOME and locale come from the caller (scripts/build-windows.sh).
# Usage: wine_packaged_tools_test.sh FOLDER
set -euo pipefail
folder=$(realpath "$1")
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "packaged tools: $*"; exit 1; }
before=$(find "$folder" -printf '%p %s %T@\n' | sort)
run() { (cd "$work" && $wine "$folder/$1" "${@:2}") | tr -d '\r'; }

for tool in lumaroc-chart lumaroc-pack lumaroc-sim; do
  [ -f "$folder/$tool.exe" ] || fail "no $tool.exe in $folder"
  help=$(run "$tool.exe" --help) || fail "$tool.exe --help ended with $?"
  [ "${help#"usage: $tool "}" != "$help" ] || fail "$tool.exe --help does not start with its usage: $(echo "$help" | head -1)"
done
# The package's own load.fds, named from its folder (the package's folder may have a name in
# any script; the tools take their arguments in the system's code page).
(cd "$folder" && $wine "$folder/lumaroc-pack.exe" list load.fds) | tr -d '\r' >"$work/list.txt" ||
  fail "lumaroc-pack.exe list ended with $?"
grep -q "^score_1\.sco	[0-9]*	" "$work/list.txt" || fail "lumaroc-pack.exe list does not list score_1.sco"
(cd "$folder" && $wine "$folder/lumaroc-pack.exe" cat load.fds score_1.sco) >"$work/score_1.sco" ||
  fail "lumaroc-pack.exe cat ended with $?"
cp "$folder/load.fds" "$work/"
run lumaroc-pack.exe extract load.fds content >/dev/null || fail "lumaroc-pack.exe extract ended with $?"
cmp "$work/score_1.sco" "$work/content/score_1.sco" || fail "lumaroc-pack.exe cat and extract give other bytes"
lint=$(run lumaroc-chart.exe lint score_1.sco 2>&1) || fail "lumaroc-chart.exe lint score_1.sco ended with $?"
[ -z "$lint" ] || fail "lumaroc-chart.exe lint finds fault with the package's own chart: $lint"
mkdir "$work/copy"
cp "$folder/load.fds" "$work/copy/"
result=$(run lumaroc-sim.exe --dir copy --frames 120) || fail "lumaroc-sim.exe ended with $?"
case "$result" in
  '{"frames":120,'*'"exitCode":0}') ;;
  *) fail "lumaroc-sim.exe gave $result" ;;
esac
grep -q "^SQLite [0-9.]*, in the public domain" "$folder/NOTICES.txt" || fail "NOTICES.txt does not name SQLite"
after=$(find "$folder" -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the tools wrote into $folder: $(diff <(echo "$before") <(echo "$after") | head -5)"
echo "packaged tools passed"
