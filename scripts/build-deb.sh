#!/usr/bin/env bash
# The Debian package of the Linux build, checked as Debian checks packages and installed as a
# player installs it: the manual pages made from the game's and the tools' --help,
# dist/lumaroc_VERSION_amd64.deb, lintian (no error), desktop-file-validate and appstreamcli on
# what it installs, then the package installed with apt-get into a minimal Debian 12, played
# there and its tools and manual pages used there (tests/e2e/deb_install_test.sh).
# Usage: scripts/build-deb.sh [LINUX_BUILD]   (default: build)
set -euo pipefail
source "$(dirname "$0")/stage-options.sh"
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build}" && pwd)

stage "package"
bash scripts/package/make-manpages.sh "$build" "$version" "$build/man"
deb=$(bash scripts/package-deb.sh "$version" amd64 "$build" "$build/game/load.fds" "$build/man" \
  "$root/dist")

# The minimal system's making mostly waits on the package mirror: it goes on beside the checks.
side_by_side "installed into a minimal Debian 12 and played" \
  bash tests/e2e/deb_install_test.sh "$deb" "$build/tools/lumaroc-sim/lumaroc-sim" \
  "$build/tests/e2e/x11-close-window" "$build/e2e-screens/deb"

stage "lintian, desktop-file-validate, appstreamcli"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
bash scripts/package/lintian-check.sh "$deb"
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/lumaroc.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.lumaroc.Lumaroc.metainfo.xml"
# Each manual page renders without a warning and names every option of its program's --help,
# each as roff writes it.
for page in "$build"/man/*; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "man warns about $(basename "$page"): $warnings"; exit 1; }
done
names_options() {  # PAGE PROGRAM
  local option
  for option in $("$2" --help | grep -o -- '--[a-z][a-z0-9._-]*' | sort -u); do
    grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$1" ||
      { echo "the manual page $(basename "$1") does not name $option"; return 1; }
  done
}
names_options "$build/man/lumaroc.6" "$build/game/lumaroc"
for tool in lumaroc-chart lumaroc-pack lumaroc-sim; do
  names_options "$build/man/$tool.1" "$build/tools/$tool/$tool"
done
# The options it calls no setting of the file are the ones the settings table keeps off the file.
off_file=$(sed -n 's/^| `\([^`]*\)` .*| no, only `--[^`]*` |.*/\1/p' docs/settings.md | sort)
named=$(sed -n '/^Every option but$/{n;p}' "$build/man/lumaroc.6" | grep -o '\\-\\-[a-z\\._-]*' |
  sed 's/\\-/-/g; s/^--//' | sort)
[ -n "$off_file" ] && [ "$named" = "$off_file" ] ||
  { echo "the manual page's options that are no setting ($(echo $named)) are not the table's ($(echo $off_file))"; exit 1; }
# The menu entry starts the game by its full path: root's and sudo's PATH lack /usr/games.
for exec in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$unpacked/usr/share/applications/lumaroc.desktop"); do
  [ "${exec#/}" != "$exec" ] && [ -x "$unpacked$exec" ] ||
    { echo "the desktop entry's Exec $exec is not a program the package installs, by its full path"; exit 1; }
done

stage "the package installed into a minimal Debian 12"
side_by_side_wait
stage "done"
