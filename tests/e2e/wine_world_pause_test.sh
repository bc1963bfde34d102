#!/usr/bin/env bash
# The Windows package under Wine and Xvfb: song 3 played as it is and with the window made
# inactive for 10 s in the middle under openbox (Wine gives a window the focus back only as a
# window manager hands it over), on a private PulseAudio daemon that Wine's driver plays to;
# both end on the same frame, judge every row and replay in lumaroc-sim to the same record file.
# The locale comes from the caller (scripts/build-windows.sh); each play takes a Wine of its own.
# Usage: wine_world_pause_test.sh PACKAGE.zip LUMAROC_SIM
set -euo pipefail
package=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$package" -d "$work"
game_folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -f "$game_folder/lumaroc.exe" ] || { echo "no lumaroc.exe in $package"; exit 1; }
LUMAROC_LAUNCHER=/usr/lib/wine/wine64 LUMAROC_PLAYS="plain switch-wm" \
  bash "$here/world_pause_test.sh" "$game_folder/lumaroc.exe" "$2" "$game_folder"
