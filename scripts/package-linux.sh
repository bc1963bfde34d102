#!/usr/bin/env bash
# Makes DIST/Lumaroc-VERSION-linux-ARCH.tar.gz: the portable game folder (the executable, the
# authoring tools lumaroc-chart, lumaroc-pack and lumaroc-sim beside it, load.fds, an empty
# data/, the icon, the licence and a read-me that names the Debian packages they need, as
# dpkg-shlibdeps finds them).
# Usage: package-linux.sh VERSION ARCH BUILD LOAD_FDS HELP_LUMAROC DIST
#   ARCH: x86_64 or aarch64; BUILD: the build of that processor, with game/lumaroc and
#   tools/TOOL/TOOL; HELP_LUMAROC: a lumaroc this machine runs, whose --help fills the read-me's
#   settings (the options are the same on every processor).
set -euo pipefail
version=$1
arch=$2
build=$(cd "$3" && pwd)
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
"$strip_tool" -o "$linux/lumaroc" "$build/game/lumaroc"
programs=("$linux/lumaroc")
for tool in lumaroc-chart lumaroc-pack lumaroc-sim; do
  "$strip_tool" -o "$linux/$tool" "$build/tools/$tool/$tool"
  programs+=("$linux/$tool")
done
cp "$4" "$here/../LICENSE" "$linux/"
cp "$here/../content/icons/lumaroc-256.png" "$linux/lumaroc.png"  # for a launcher the player makes
{
  bash "$here/package/shared-libraries.sh" --names "$deb" "${programs[@]}"
  echo fonts-ipafont-gothic
} | tr '\n' ' ' | fold -s -w 90 | sed -e 's/ *$//' -e 's/^/  /' -e '$a\' >"$work/packages.txt"
bash "$here/package/fill-readme.sh" "$here/package/README-linux.txt" "$version" "$5" \
  -e "s/@ARCH@/$shown/" -e "s/@DEBARCH@/$deb/g" -e "/^@PACKAGES@\$/{r $work/packages.txt" -e 'd}' \
  >"$linux/README.txt"
tar -C "$work" --owner=0 --group=0 -czf "$dist/Lumaroc-$version-linux-$arch.tar.gz" "Lumaroc-$version"
