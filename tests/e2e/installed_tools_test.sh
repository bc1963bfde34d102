#!/usr/bin/env bash
# The authoring tools of an installed package as a player uses them, with only the package:
# each tool's --help, its manual page and the game's found by name and rendered by man without
# a warning, and the tools at work on the installed game's content in
# /usr/share/games/lumaroc/: lumaroc-pack lists it and takes a chart out, lumaroc-chart lints
# that chart and turns it into text and back to the same bytes, reports on a songs folder made
# from the content's own music (a song left out makes it fail), and lumaroc-sim plays a copy of
# the content headless. Nothing is written under /usr.
# Usage: installed_tools_test.sh ENTER SYSTEM
#   ENTER HOME PROGRAM ARGUMENT... runs a program in the installed system SYSTEM (seen from
#   here), in HOME, as a player would (tests/e2e/deb_install_test.sh makes one).
set -euo pipefail
enter=$(realpath "$1")
system=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed tools: $*"; exit 1; }
home=/home/author
mkdir -p "$system$home"
# A player's PATH, as the system's /etc/profile gives it to every user but root: the package's
# programs are in /usr/games.
inside() { "$enter" "$home" env PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games "$@"; }
content=/usr/share/games/lumaroc/load.fds
before=$(find "$system/usr" -printf '%p %s %T@\n' | sort)

# Each page, found by its name and section, renders in the width of a terminal without a
# warning, with the name it is indexed by. (That it names every option of its program is
# checked on the page itself when the package is made.)
man_page() {  # NAME SECTION
  local page
  page=$(inside env MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings "$2" "$1" 2>"$work/man.err") ||
    fail "man $2 $1 ended with $?: $(cat "$work/man.err")"
  [ ! -s "$work/man.err" ] || fail "man warns about $1($2): $(cat "$work/man.err")"
  printf '%s\n' "$page" | grep -q "^ *$1 \+- " || fail "the page $1($2) has no NAME line: $(printf '%s\n' "$page" | head -5)"
  printf '%s\n' "$page" | grep -q "^SYNOPSIS" || fail "the page $1($2) has no SYNOPSIS"
}
for tool in lumaroc-chart lumaroc-pack lumaroc-sim; do
  help=$(inside "$tool" --help) || fail "$tool --help ended with $?"
  [ "${help#"usage: $tool "}" != "$help" ] || fail "$tool --help does not start with its usage: $(echo "$help" | head -1)"
  man_page "$tool" 1
done
man_page lumaroc 6

# The installed content: its charts taken out, checked, and made again byte for byte.
inside lumaroc-pack list "$content" >"$work/list.txt" || fail "lumaroc-pack list $content ended with $?"
grep -q "^score_1\.sco	[0-9]*	" "$work/list.txt" || fail "lumaroc-pack list does not list score_1.sco: $(head -3 "$work/list.txt")"
inside sh -c "lumaroc-pack cat $content score_1.sco >score_1.sco && lumaroc-chart lint score_1.sco &&
  lumaroc-chart dump score_1.sco >song.chart && lumaroc-chart compile song.chart again.sco" ||
  fail "the installed chart score_1.sco did not come out, lint, dump and compile again"
cmp "$system$home/score_1.sco" "$system$home/again.sco" || fail "dump and compile do not give score_1.sco back"

# A songs folder, as the game's library reads it: one song on the content's own preview music,
# one whose music is missing, which is named and makes the report fail.
songs="$system$home/songs/Pack"
mkdir -p "$songs/Good" "$songs/Silent"
inside lumaroc-pack cat "$content" demomusic_0.ogg >"$songs/Good/good.ogg"
step_file() {  # TITLE MUSIC
  printf '#TITLE:%s;\n#ARTIST:Author;\n#MUSIC:%s;\n#OFFSET:0.000;\n#BPMS:0.000=120.000;\n#STOPS:;\n' "$1" "$2"
  printf '#NOTES:\n     dance-single:\n     :\n     Easy:\n     1:\n     0,0,0,0,0:\n'
  printf '0000\n1000\n0100\n0010\n,\n0001\n0000\n0000\n0000\n;\n'
}
step_file "Good Song" good.ogg >"$songs/Good/good.sm"
step_file "Silent Song" silent.ogg >"$songs/Silent/silent.sm"
status=0
inside lumaroc-chart library songs >"$work/library.out" 2>"$work/library.err" || status=$?
[ "$status" -eq 1 ] || fail "lumaroc-chart library ended with $status, not 1, with a song left out"
[ "$(cat "$work/library.out")" = "$(printf 'Pack/Good: Good Song / Author\n  Easy 1: 4 of 4 rows')" ] ||
  fail "lumaroc-chart library listed: $(cat "$work/library.out")"
grep -q "^songs/Pack/Silent/silent.sm: .*silent.ogg.*missing" "$work/library.err" ||
  fail "lumaroc-chart library did not name the missing music: $(cat "$work/library.err")"
rm -r "$songs/Silent"
inside lumaroc-chart library songs >/dev/null 2>&1 || fail "lumaroc-chart library fails on a sound songs folder"

# The game headless, in a folder of the player's own with a copy of the content.
result=$(inside sh -c "mkdir -p copy && cp $content copy/ && lumaroc-sim --dir copy --frames 120") ||
  fail "lumaroc-sim ended with $?"
case "$result" in
  '{"frames":120,'*'"exitCode":0}') ;;
  *) fail "lumaroc-sim gave $result" ;;
esac

after=$(find "$system/usr" -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the tools wrote under /usr: $(diff <(echo "$before") <(echo "$after") | head -5)"
echo "installed tools test passed"
