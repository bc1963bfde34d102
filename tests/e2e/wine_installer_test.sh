#!/usr/bin/env bash
# The Windows installer under Wine and Xvfb as a player uses it: a silent install (/S) puts the
# game and its tools into Program Files with its Start-menu entry and its entry among the
# installed programs; the installed tools work from there (wine_packaged_tools_test.sh);
# the installed game, started from the Start menu's folder, shows its title equal to
# lumaroc-sim's pixel for pixel and saves a whole play's record under %APPDATA%\Lumaroc\data\;
# the silent uninstall removes the program and its entries and keeps the records.
# Wine's prefix, HOME and locale come from the caller (scripts/build-windows.sh).
# Usage: wine_installer_test.sh SETUP.exe LUMAROC_SIM CLOSE_WINDOW LINUX_GAME_FOLDER SCREENSHOTS
set -euo pipefail
setup=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
wine=/usr/lib/wine/wine64
fail() { echo "wine installer: $*"; exit 1; }
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumaroc'
unix_path() { winepath -u "$1" 2>/dev/null; }
# A Windows folder as Wine names it, found through the environment of a Windows program.
windows_variable() { $wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }

program_files=$(unix_path "$(windows_variable ProgramW6432)")
app_data=$(unix_path "$(windows_variable APPDATA)")
start_menu=$(unix_path "$(windows_variable ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs")
[ -n "$program_files" ] && [ -n "$app_data" ] || fail "Wine names no Program Files or APPDATA"
installed="$program_files/Lumaroc"

$wine "$setup" /S || fail "the silent install ended with $?"
for f in lumaroc.exe lumaroc-chart.exe lumaroc-pack.exe lumaroc-sim.exe libmpg123.dll load.fds \
  ipag.ttf installed.txt uninstall.exe README.txt LICENSE.txt NOTICES.txt; do
  [ -f "$installed/$f" ] || fail "no $f in $installed"
done
bash "$here/wine_packaged_tools_test.sh" "$installed"
[ -f "$start_menu/Lumaroc.lnk" ] || fail "no Start-menu entry in $start_menu"
[ -f "$start_menu/Lumaroc - Set up a controller.lnk" ] || fail "no Start-menu entry for --map-pad"
$wine reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q "$(basename "$setup" | sed 's/^Lumaroc-\([0-9.]*\)-.*/\1/')" ||
  fail "no entry with the version among the installed programs"

LUMAROC_LAUNCHER=$wine LUMAROC_RUN_IN="$installed" \
  LUMAROC_RECORD_FILE="$app_data/Lumaroc/data/record.rec" \
  bash "$here/play_through_test.sh" "$installed/lumaroc.exe" "$2" "$3" "$4" "$5"
[ ! -e "$installed/data" ] || fail "the installed game wrote into its program folder"
record=$(md5sum <"$app_data/Lumaroc/data/record.rec")

# The uninstall as the installed programs' list runs it (QuietUninstallString): the uninstaller
# starts its copy in a temporary folder and ends, and the copy removes the program, then its
# Start-menu entries: the wait is for all of it.
$wine "$installed/uninstall.exe" /S || fail "the silent uninstall ended with $?"
for _ in $(seq 300); do
  [ -e "$installed" ] || [ -e "$start_menu/Lumaroc.lnk" ] || [ -e "$start_menu/Lumaroc - Set up a controller.lnk" ] ||
    break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "the uninstall left $(ls "$installed" | tr '\n' ' ')"
[ ! -e "$start_menu/Lumaroc.lnk" ] && [ ! -e "$start_menu/Lumaroc - Set up a controller.lnk" ] ||
  fail "the uninstall left a Start-menu entry"
! $wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the installed programs' entry"
[ "$(md5sum <"$app_data/Lumaroc/data/record.rec")" = "$record" ] ||
  fail "the uninstall did not keep the records"
echo "wine installer test passed"
