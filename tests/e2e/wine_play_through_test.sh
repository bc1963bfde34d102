#!/usr/bin/env bash
# The Windows package played under Wine and Xvfb as on Windows: unzipped into a folder with a
# Japanese name, its tools used there (wine_packaged_tools_test.sh), and the game started there,
# then the same play-through as the Linux game's (the title and the song select equal
# lumaroc-sim's captures pixel for pixel, a second copy is refused, a whole play reaches the
# result and its best is saved, closing the window ends the game with 0).
# Wine's prefix, HOME and locale come from the caller (scripts/build-windows.sh).
# Usage: wine_play_through_test.sh PACKAGE.zip LUMAROC_SIM CLOSE_WINDOW SCREENSHOT_FOLDER
set -euo pipefail
package=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/ルマロック"
mkdir -p "$folder"
unzip -q "$package" -d "$folder"
game_folder=$(find "$folder" -mindepth 1 -maxdepth 1 -type d | head -1)
[ -f "$game_folder/lumaroc.exe" ] || { echo "no lumaroc.exe in $package"; exit 1; }
bash "$here/wine_packaged_tools_test.sh" "$game_folder"
LUMAROC_LAUNCHER=/usr/lib/wine/wine64 LUMAROC_RUN_IN="$game_folder" \
  bash "$here/play_through_test.sh" "$game_folder/lumaroc.exe" "$2" "$3" "$game_folder" "$4"
