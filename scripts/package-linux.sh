#!/usr/bin/env bash
# Makes DIST/Lumaroc-VERSION-linux-ARCH.tar.gz: the portable game folder (the executable,
# load.fds, an empty data/, the icon, the licence and a read-me).
# Usage: package-linux.sh VERSION ARCH GAME LOAD_FDS HELP_LUMAROC DIST
#   ARCH: x86_64 or aarch64; HELP_LUMAROC: a lumaroc this machine runs, whose --help fills the
#   read-me's settings (the options are the same on every processor).
set -euo pipefail
version=$1
arch=$2
mkdir -p "$6"
dist=$(cd "$6" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case "$arch" in
  x86_64) shown=x86-64 deb=amd64 strip_tool=strip ;;
  aarch64) shown=ARM64 deb=arm64 strip_tool=aarch64-linux-gnu-strip ;;
  *) echo "package-linux: no such processor $arch" >&2; exit 2 ;;
esac
linux="$work/Lumaroc-$version"
mkdir -p "$linux/data"
"$strip_tool" -o "$linux/lumaroc" "$3"
cp "$4" "$here/../LICENSE" "$linux/"
cp "$here/../content/icons/lumaroc-256.png" "$linux/lumaroc.png"  # for a launcher the player makes
bash "$here/package/fill-readme.sh" "$here/package/README-linux.txt" "$version" "$5" \
  -e "s/@ARCH@/$shown/" -e "s/@DEBARCH@/$deb/g" >"$linux/README.txt"
tar -C "$work" --owner=0 --group=0 -czf "$dist/Lumaroc-$version-linux-$arch.tar.gz" "Lumaroc-$version"
