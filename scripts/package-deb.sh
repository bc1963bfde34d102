#!/usr/bin/env bash
# Makes DIST/lumaroc_VERSION_ARCH.deb with Debian's own tools: the game in /usr/games, its
# content in /usr/share/games/lumaroc/, the desktop entry, the icons in the hicolor theme, the
# AppStream metadata, the manual page and the licence as the copyright file; dpkg-shlibdeps
# finds the libraries it depends on, for the architecture the game was built for.
# Usage: package-deb.sh VERSION ARCH GAME LOAD_FDS MANPAGE DIST   (ARCH: amd64 or arm64)
set -euo pipefail
version=$1
arch=$2
game=$(realpath "$3")
load=$(realpath "$4")
manpage=$(realpath "$5")
mkdir -p "$6"
dist=$(cd "$6" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The host architecture's tools (objdump, strip) and multiarch folders for dpkg-shlibdeps.
eval "$(dpkg-architecture -a "$arch" -s 2>/dev/null)"
export DEB_HOST_ARCH DEB_HOST_MULTIARCH DEB_HOST_GNU_TYPE
strip_tool=strip
[ "$arch" = "$(dpkg --print-architecture)" ] || strip_tool=$DEB_HOST_GNU_TYPE-strip

pkg="$work/pkg"
doc="$pkg/usr/share/doc/lumaroc"
install -d "$pkg/DEBIAN" "$pkg/usr/games" "$pkg/usr/share/games/lumaroc" "$doc" \
  "$pkg/usr/share/applications" "$pkg/usr/share/metainfo" "$pkg/usr/share/man/man6"
install -m 0755 "$game" "$pkg/usr/games/lumaroc"
"$strip_tool" --remove-section=.comment --remove-section=.note --strip-unneeded \
  "$pkg/usr/games/lumaroc"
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
gzip -9n <"$manpage" >"$pkg/usr/share/man/man6/lumaroc.6.gz"
chmod 0644 "$pkg/usr/share/man/man6/lumaroc.6.gz"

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

# dpkg-shlibdeps reads the package's name from a debian/control beside it.
mkdir -p "$work/debian"
printf 'Source: lumaroc\n\nPackage: lumaroc\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O -e pkg/usr/games/lumaroc 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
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
CONTROL
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"
find "$pkg" -type d -exec chmod 0755 {} +
deb="$dist/lumaroc_${version}_${arch}.deb"
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s) \
  dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
