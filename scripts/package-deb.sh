#!/usr/bin/env bash
# Makes DIST/lumaroc_VERSION_ARCH.deb with Debian's own tools: the game and its authoring tools
# (lumaroc-chart, lumaroc-pack, lumaroc-sim) in /usr/games, where a games package keeps its
# programs and a player's PATH finds them, the content in /usr/share/games/lumaroc/, the desktop
# entry, the icons in the hicolor theme, the AppStream metadata, the manual pages (lumaroc.6 and
# a page in section 1 for each tool, as package/make-manpages.sh writes them into MANPAGES) and
# the licence as the copyright file; dpkg-shlibdeps finds the libraries they depend on, for the
# architecture they were built for.
# Usage: package-deb.sh VERSION ARCH BUILD LOAD_FDS MANPAGES DIST   (ARCH: amd64 or arm64)
#   BUILD: the build of that architecture, with game/lumaroc and tools/TOOL/TOOL.
set -euo pipefail
version=$1
arch=$2
build=$(cd "$3" && pwd)
load=$(realpath "$4")
manpages=$(cd "$5" && pwd)
mkdir -p "$6"
dist=$(cd "$6" && pwd)
tools=(lumaroc-chart lumaroc-pack lumaroc-sim)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strip_tool=strip
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  strip_tool=$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE 2>/dev/null)-strip
fi

pkg="$work/pkg"
doc="$pkg/usr/share/doc/lumaroc"
install -d "$pkg/DEBIAN" "$pkg/usr/games" "$pkg/usr/share/games/lumaroc" "$doc" \
  "$pkg/usr/share/applications" "$pkg/usr/share/metainfo" "$pkg/usr/share/man/man6" \
  "$pkg/usr/share/man/man1"
install -m 0755 "$build/game/lumaroc" "$pkg/usr/games/lumaroc"
programs=(usr/games/lumaroc)
for tool in "${tools[@]}"; do
  install -m 0755 "$build/tools/$tool/$tool" "$pkg/usr/games/$tool"
  programs+=("usr/games/$tool")
done
for program in "${programs[@]}"; do
  "$strip_tool" --remove-section=.comment --remove-section=.note --strip-unneeded "$pkg/$program"
done
install -m 0644 "$load" "$pkg/usr/share/games/lumaroc/load.fds"
install -m 0644 "$here/package/lumaroc.desktop" "$pkg/usr/share/applications/lumaroc.desktop"
sed "s/@VERSION@/$version/" "$here/package/org.lumaroc.Lumaroc.metainfo.xml" \
  >"$pkg/usr/share/metainfo/org.lumaroc.Lumaroc.metainfo.xml"
chmod 0644 "$pkg/usr/share/metainfo/org.lumaroc.Lumaroc.metainfo.xml"
for size in 16 24 32 48 64 128 256; do
  install -d "$pkg/usr/share/icons/hicolor/${size}x${size}/apps"
  install -m 0644 "$root/content/icons/lumaroc-$size.png" \
    "$pkg/usr/share/icons/hicolor/${size}x${size}/apps/lumaroc.png"
done
gzip -9n <"$manpages/lumaroc.6" >"$pkg/usr/share/man/man6/lumaroc.6.gz"
for tool in "${tools[@]}"; do
  gzip -9n <"$manpages/$tool.1" >"$pkg/usr/share/man/man1/$tool.1.gz"
done
chmod 0644 "$pkg"/usr/share/man/man*/*.gz

# The copyright file in Debian's machine-readable form, the licence's own words inside it.
{
  cat <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Lumaroc
Comment: The game links the libraries it depends on from the system, each under the licence
 its own package states.

Files: *
Copyright: 2026-2027 The Lumaroc developers
License: Zlib

Files: content/* load.fds
Copyright: 2026-2027 The Lumaroc developers
License: CC-BY-4.0

License: Zlib
COPYRIGHT
  sed -n '/This software is provided/,/This notice may not be removed/p' "$root/LICENSE" |
    sed -e 's/^  //' -e 's/^$/./' -e 's/^/ /'
  echo
  echo "License: CC-BY-4.0"
  sed -n '/You may share and adapt/,/full text:/p' "$root/LICENSE" | sed -e 's/^  //' -e 's/^/ /'
} >"$doc/copyright"
date=$(date -R -u -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)")
gzip -9n >"$doc/changelog.gz" <<CHANGELOG
lumaroc ($version) unstable; urgency=medium

  * Lumaroc $version.

 -- The Lumaroc developers <maintainers@lumaroc.org>  $date
CHANGELOG
chmod 0644 "$doc/copyright" "$doc/changelog.gz"

depends=$(bash "$here/package/shared-libraries.sh" "$arch" "${programs[@]/#/$pkg/}")
size=$(du -sk --exclude=DEBIAN "$pkg" | cut -f1)
cat >"$pkg/DEBIAN/control" <<CONTROL
Package: lumaroc
Version: $version
Architecture: $arch
Maintainer: The Lumaroc developers <maintainers@lumaroc.org>
Installed-Size: $size
Depends: $depends, fonts-ipafont-gothic
Section: games
Priority: optional
Homepage: https://lumaroc.org/
Description: small rhythm game for the keyboard
 Notes leave the centre of the field and fly to four targets; hit the key
 of a note's direction as it reaches its target and you are judged Great,
 Good or Miss. Five songs, two levels each: on level 2 some notes belong to
 a second key set, W, S, A and D, played with the other hand. The best score
 of every song and level is kept from run to run.
 .
 The authoring tools come with it: lumaroc-chart checks, compiles and
 imports charts (StepMania's .sm and .ssc among them) and reports on a
 songs folder, lumaroc-pack makes and unpacks the game's archives, and
 lumaroc-sim plays the game headless from a key script.
CONTROL
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"
find "$pkg" -type d -exec chmod 0755 {} +
deb="$dist/lumaroc_${version}_${arch}.deb"
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s) \
  dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
