#!/usr/bin/env bash
# The game as installed under PREFIX (PREFIX/games/lumaroc, its content in
# PREFIX/share/games/lumaroc/), started from the player's home: --help names the player's
# folders, the settings file is read from ~/.config/lumaroc/, the title equals lumaroc-sim's and
# a whole play saves its record under ~/.local/share/lumaroc/data/, and nothing is written under
# PREFIX nor beside the home's own files.
# Usage: installed_test.sh PREFIX LUMAROC_SIM CLOSE_WINDOW SCREENSHOT_FOLDER [HOME]
# With LUMAROC_ENTER set, the game is started through it, given the player's home and the
# game's path (a game installed in a made-up system runs inside it); HOME is then that home as
# seen from here, and PREFIX too.
set -euo pipefail
prefix=$(realpath "$1")
sim=$(realpath "$2")
close_window=$(realpath "$3")
mkdir -p "$4"
screens=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=${5:-$work/home}
mkdir -p "$home"
home=$(realpath "$home")
inner_home=${LUMAROC_ENTER:+/home/player}
inner_home=${inner_home:-$home}
fail() { echo "installed: $*"; exit 1; }

# The game as the player starts it: from the home, with no XDG folders set.
cat >"$work/lumaroc" <<SCRIPT
#!/bin/sh
cd "$home" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$prefix/games/lumaroc" "\$@"
SCRIPT
if [ -n "${LUMAROC_ENTER:-}" ]; then
  printf '#!/bin/sh\nexec %s %q /usr/games/lumaroc "$@"\n' "$LUMAROC_ENTER" "$inner_home" >"$work/lumaroc"
fi
chmod +x "$work/lumaroc"
before=$(find "$prefix" -printf '%p %s %T@\n' | sort)

help=$("$work/lumaroc" --help)
inner_prefix=$prefix
[ -z "${LUMAROC_ENTER:-}" ] || inner_prefix=/usr
expected="This copy is installed: its content is in $inner_prefix/share/games/lumaroc
  its records and log are in $inner_home/.local/share/lumaroc/data/
  its settings file is $inner_home/.config/lumaroc/lumaroc.ini"
[ "${help#*$expected}" != "$help" ] || fail "--help does not name the player's folders: $(echo "$help" | tail -4)"

# A settings file that says something wrong is read and told about, from the player's folder.
mkdir -p "$home/.config/lumaroc"
echo "bogus = 1" >"$home/.config/lumaroc/lumaroc.ini"
told=$(DISPLAY= timeout 20 "$work/lumaroc" 2>&1 || true)
case "$told" in
  *"lumaroc.ini:1: "*bogus*) ;;
  *) fail "the settings file in ~/.config/lumaroc was not read: $told" ;;
esac
rm "$home/.config/lumaroc/lumaroc.ini"

LUMAROC_RUN_IN="$home" LUMAROC_RECORD_FILE="$home/.local/share/lumaroc/data/record.rec" \
  bash "$here/play_through_test.sh" "$work/lumaroc" "$sim" "$close_window" \
  "$prefix/share/games/lumaroc" "$screens"

after=$(find "$prefix" -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the game wrote under $prefix: $(diff <(echo "$before") <(echo "$after") | head -5)"
extra=$(cd "$home" && find . -mindepth 1 -not -path './.local*' -not -path './.config*' | head -5)
[ -z "$extra" ] || fail "the game wrote into the home beside its folders: $extra"
echo "installed test passed"
