#!/usr/bin/env bash
# The settings of lumaroc.ini as the read-mes list them, one "name = VALUE  what it does" a line,
# taken from `lumaroc --help` so that they never drift from the game. The options that are not
# settings (--dir, --map-pad, --calibrate, --version, --help) are left out.
# Usage: settings-text.sh LUMAROC
set -euo pipefail
"$1" --help | sed -n 's/^  --//p' |
  grep -Ev '^(dir|map-pad|calibrate|version|help)( |$)' |
  awk '{name = $1; value = $2; $1 = ""; $2 = ""; sub(/^ +/, ""); printf "  %-28s %s\n", name " = " value, $0}'
