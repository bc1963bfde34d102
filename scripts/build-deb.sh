#!/usr/bin/env bash
# The Debian package of the Linux build, checked as Debian checks packages and installed as a
# player installs it: the manual page made from the game's options, dist/lumaroc_VERSION_amd64.deb,
# lintian (no error), desktop-file-validate and appstreamcli on what it installs, then the
# package installed with apt-get into a minimal Debian 12 and played there
# (tests/e2e/deb_install_test.sh).
# Usage: scripts/build-deb.sh [LINUX_BUILD]   (default: build)
set -euo pipefail
source "$(dirname "$0")/stage-options.sh"
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build}" && pwd)
version=$(sed -n 's/^project(Lumaroc VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
started=$SECONDS
stage() { echo "== deb: $1 (at $((SECONDS - started)) s)"; }

stage "package"
bash scripts/package/make-manpage.sh "$build/game/lumaroc" "$version" >"$build/lumaroc.6"
deb=$(bash scripts/package-deb.sh "$version" amd64 "$build/game/lumaroc" "$build/game/load.fds" \
  "$build/lumaroc.6" "$root/dist")

stage "lintian, desktop-file-validate, appstreamcli"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
bash scripts/package/lintian-check.sh "$deb"
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/lumaroc.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.lumaroc.Lumaroc.metainfo.xml"
man --warnings -l "$build/lumaroc.6" >/dev/null
# The manual page names every option the game takes, each as roff writes it.
for option in $("$build/game/lumaroc" --help | sed -n 's/^  \(--[^ ]*\).*/\1/p'); do
  grep -qF -- "$(printf '%s' "$option" | sed 's/-/\\-/g')" "$build/lumaroc.6" ||
    { echo "the manual page does not name $option"; exit 1; }
done
# The options it calls no setting of the file are the ones the settings table keeps off the file.
off_file=$(sed -n 's/^| `\([^`]*\)` .*| no, only `--[^`]*` |.*/\1/p' docs/settings.md | sort)
named=$(sed -n '/^Every option but$/{n;p}' "$build/lumaroc.6" | grep -o '\\-\\-[a-z\\._-]*' |
  sed 's/\\-/-/g; s/^--//' | sort)
[ -n "$off_file" ] && [ "$named" = "$off_file" ] ||
  { echo "the manual page's options that are no setting ($(echo $named)) are not the table's ($(echo $off_file))"; exit 1; }
# The menu entry starts the game by its full path: root's and sudo's PATH lack /usr/games.
for exec in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$unpacked/usr/share/applications/lumaroc.desktop"); do
  [ "${exec#/}" != "$exec" ] && [ -x "$unpacked$exec" ] ||
    { echo "the desktop entry's Exec $exec is not a program the package installs, by its full path"; exit 1; }
done

stage "installed into a minimal Debian 12 and played"
bash tests/e2e/deb_install_test.sh "$deb" "$build/tools/lumaroc-sim/lumaroc-sim" \
  "$build/tests/e2e/x11-close-window" "$build/e2e-screens/deb"
stage "done"
