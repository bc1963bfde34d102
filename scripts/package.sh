#!/usr/bin/env bash
# Makes the three packages in DIST: Lumaroc-VERSION-win64.zip (the static lumaroc.exe, load.fds,
# an empty data\, the font with its licence, the notices of every library inside the exe, the
# game's licence and a read-me), Lumaroc-VERSION-win64-setup.exe (the same game installed into
# Program Files by NSIS) and Lumaroc-VERSION-linux-x86_64.tar.gz (the game folder with the Linux
# executable). WINDOWS_SOURCES holds the unpacked sources the Windows libraries were built from
# (scripts/windows-deps.sh DEPS makes DEPS/src), whose licences go into the notices.
# Usage: package.sh VERSION WINDOWS_BIN WINDOWS_SOURCES LINUX_BUILD DIST
set -euo pipefail
if [ $# -ne 5 ]; then
  echo "usage: package.sh VERSION WINDOWS_BIN WINDOWS_SOURCES LINUX_BUILD DIST" >&2
  exit 2
fi
version=$1
windows_bin=$(cd "$2" && pwd)
deps_src=$(cd "$3" && pwd)
linux_build=$(cd "$4" && pwd)
mkdir -p "$5"
dist=$(cd "$5" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The licence of each library linked into lumaroc.exe, from the sources it was built from.
notice() {  # TITLE FILE...
  printf '%s\n%s\n\n' "$1" "$(printf '%*s' ${#1} '' | tr ' ' '=')"
  shift
  for f in "$@"; do cat "$f"; echo; done
  echo
}

readme() {  # TEMPLATE: the read-me with the version and the settings
  bash "$here/package/fill-readme.sh" "$here/package/$1" "$version" "$linux_build/game/lumaroc"
}

windows="$work/Lumaroc-$version"
mkdir -p "$windows/data"
x86_64-w64-mingw32-strip -o "$windows/lumaroc.exe" "$windows_bin/lumaroc.exe"
cp "$linux_build/game/load.fds" "$windows/"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$windows/"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$windows/IPA_Font_License.txt"
readme README-windows.txt >"$windows/README.txt"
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
cp "$here/../LICENSE" "$windows/LICENSE.txt"
# Windows line ends for the texts a player opens in Notepad.
for f in README.txt NOTICES.txt IPA_Font_License.txt LICENSE.txt; do sed -i 's/$/\r/' "$windows/$f"; done
rm -f "$dist/Lumaroc-$version-win64.zip"
(cd "$work" && zip -q -r -X "$dist/Lumaroc-$version-win64.zip" "Lumaroc-$version")

# The installer installs the same files, its own read-me, and the mark of an installed game.
installer="$work/installer"
mkdir -p "$installer"
cp "$windows"/*.* "$installer/"
readme README-windows-installed.txt | sed 's/$/\r/' >"$installer/README.txt"
printf 'This copy of Lumaroc was installed: it keeps the records, the log and lumaroc.ini\r\nin %%APPDATA%%\\Lumaroc\\, not in this folder.\r\n' >"$installer/installed.txt"
makensis -V2 -DVERSION="$version" -DFILES="$installer" -DICON="$here/../content/icons/lumaroc.ico" \
  -DOUTFILE="$dist/Lumaroc-$version-win64-setup.exe" "$here/package/lumaroc.nsi" >/dev/null

bash "$here/package-linux.sh" "$version" x86_64 "$linux_build/game/lumaroc" \
  "$linux_build/game/load.fds" "$linux_build/game/lumaroc" "$dist"
ls -l "$dist"
