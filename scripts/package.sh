#!/usr/bin/env bash
# Makes the two packages in DIST: Lumaroc-VERSION-win64.zip (the static lumaroc.exe, load.fds,
# an empty data\, the font with its licence, the notices of every library inside the exe and a
# read-me) and Lumaroc-VERSION-linux-x86_64.tar.gz (the game folder with the Linux executable).
# Usage: package.sh VERSION WINDOWS_BIN LINUX_BUILD DIST
set -euo pipefail
version=$1
windows_bin=$(cd "$2" && pwd)
linux_build=$(cd "$3" && pwd)
mkdir -p "$4"
dist=$(cd "$4" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
deps_src="$windows_bin/../../deps/src"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The licence of each library linked into lumaroc.exe, from the sources it was built from.
notice() {  # TITLE FILE...
  printf '%s\n%s\n\n' "$1" "$(printf '%*s' ${#1} '' | tr ' ' '=')"
  shift
  for f in "$@"; do cat "$f"; echo; done
  echo
}

windows="$work/Lumaroc-$version"
mkdir -p "$windows/data"
x86_64-w64-mingw32-strip -o "$windows/lumaroc.exe" "$windows_bin/lumaroc.exe"
cp "$linux_build/game/load.fds" "$windows/"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$windows/"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$windows/IPA_Font_License.txt"
sed "s/@VERSION@/$version/" "$here/package/README-windows.txt" >"$windows/README.txt"
{
  echo "lumaroc.exe holds these libraries, under these licences."
  echo
  notice "SDL2 $(basename "$deps_src"/libsdl2-* | sed 's/libsdl2-//')" "$deps_src"/libsdl2-*/LICENSE.txt
  notice "libpng $(basename "$deps_src"/libpng1.6-* | sed 's/libpng1.6-//')" "$deps_src"/libpng1.6-*/LICENSE
  notice "zlib (Debian package libz-mingw-w64-dev)" /usr/share/doc/libz-mingw-w64-dev/copyright
  notice "Ogg $(basename "$deps_src"/libogg-* | sed 's/libogg-//')" "$deps_src"/libogg-*/COPYING
  notice "Vorbis $(basename "$deps_src"/libvorbis-* | sed 's/libvorbis-//')" "$deps_src"/libvorbis-*/COPYING
  notice "FreeType $(basename "$deps_src"/freetype-* | sed 's/freetype-//')" \
    "$deps_src"/freetype-*/LICENSE.TXT "$deps_src"/freetype-*/docs/FTL.TXT
  notice "The MinGW-w64 runtime and winpthreads (Debian package mingw-w64-common)" \
    /usr/share/doc/mingw-w64-common/copyright
  notice "The GCC runtime: libgcc and libstdc++ (Debian package gcc-mingw-w64-base)" \
    /usr/share/doc/gcc-mingw-w64-base/copyright
} >"$windows/NOTICES.txt"
# Windows line ends for the texts a player opens in Notepad.
for f in README.txt NOTICES.txt IPA_Font_License.txt; do sed -i 's/$/\r/' "$windows/$f"; done
rm -f "$dist/Lumaroc-$version-win64.zip"
(cd "$work" && zip -q -r -X "$dist/Lumaroc-$version-win64.zip" "Lumaroc-$version")

linux="$work/linux/Lumaroc-$version"
mkdir -p "$linux/data"
strip -o "$linux/lumaroc" "$linux_build/game/lumaroc"
cp "$linux_build/game/load.fds" "$linux/"
sed "s/@VERSION@/$version/" "$here/package/README-linux.txt" >"$linux/README.txt"
tar -C "$work/linux" -czf "$dist/Lumaroc-$version-linux-x86_64.tar.gz" "Lumaroc-$version"
ls -l "$dist"
