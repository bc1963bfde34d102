#!/usr/bin/env bash
# Makes the three packages in DIST: Lumaroc-VERSION-win64.zip (the static lumaroc.exe, the
# authoring tools lumaroc-chart.exe, lumaroc-pack.exe and lumaroc-sim.exe, console programs, and
# the MP3 decoder's libmpg123.dll beside them, load.fds, an empty data\, the font with its
# licence, the notices of every library inside the exes and of the DLL, the game's licence and a
# read-me), Lumaroc-VERSION-win64-setup.exe (the same game and tools installed into Program Files
# by NSIS) and Lumaroc-VERSION-linux-x86_64.tar.gz (the game folder with the Linux executable and
# tools); and beside them
# mpg123-VERSION-source.tar, the Debian source package the DLL was built from, which its licence
# (LGPL-2.1) asks to be offered from the same place as the game. WINDOWS_SOURCES holds the sources
# the Windows libraries were built from (scripts/windows-deps.sh DEPS makes DEPS/src), whose
# licences go into the notices.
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

# The MP3 decoder's source package, as fetched and unpacked by windows-deps.sh.
mpg123_dir=$(find "$deps_src" -mindepth 1 -maxdepth 1 -type d -name 'mpg123-*' | head -1)
mpg123_version=${mpg123_dir##*/mpg123-}
mpg123_dsc=$(find "$deps_src" -mindepth 1 -maxdepth 1 -name 'mpg123_*.dsc' | head -1)
mpg123_package=$(basename "$mpg123_dsc" .dsc | sed 's/^mpg123_//')
mpg123_source="mpg123-$mpg123_version-source.tar"
# The files the .dsc names that the archive holds (it names a signature it does not have).
(cd "$deps_src" && find . -maxdepth 1 -type f -name 'mpg123_*' ! -name '*.asc' ! -name '*.log' \
   -printf '%f\n' | sort | tar -cf "$dist/$mpg123_source" --owner=0 --group=0 --mtime=@0 -T -)

windows="$work/Lumaroc-$version"
mkdir -p "$windows/data"
for program in lumaroc.exe lumaroc-chart.exe lumaroc-pack.exe lumaroc-sim.exe libmpg123.dll; do
  x86_64-w64-mingw32-strip -o "$windows/$program" "$windows_bin/$program"
done
cp "$linux_build/game/load.fds" "$windows/"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$windows/"
cp /usr/share/doc/fonts-ipafont-gothic/copyright "$windows/IPA_Font_License.txt"
readme README-windows.txt >"$windows/README.txt"
{
  echo "lumaroc.exe and the tools beside it (lumaroc-chart.exe, lumaroc-pack.exe, lumaroc-sim.exe)"
  echo "hold these libraries, each program the ones it uses, under these licences."
  echo
  notice "SDL2 $(basename "$deps_src"/libsdl2-* | sed 's/libsdl2-//')" "$deps_src"/libsdl2-*/LICENSE.txt
  notice "libpng $(basename "$deps_src"/libpng1.6-* | sed 's/libpng1.6-//')" "$deps_src"/libpng1.6-*/LICENSE
  notice "zlib (Debian package libz-mingw-w64-dev)" /usr/share/doc/libz-mingw-w64-dev/copyright
  notice "Ogg $(basename "$deps_src"/libogg-* | sed 's/libogg-//')" "$deps_src"/libogg-*/COPYING
  notice "Vorbis $(basename "$deps_src"/libvorbis-* | sed 's/libvorbis-//')" "$deps_src"/libvorbis-*/COPYING
  notice "FreeType $(basename "$deps_src"/freetype-* | sed 's/freetype-//')" \
    "$deps_src"/freetype-*/LICENSE.TXT "$deps_src"/freetype-*/docs/FTL.TXT
  notice "SQLite $(basename "$deps_src"/sqlite3-* | sed 's/sqlite3-//'), in the public domain, built from Debian's source package sqlite3" \
    "$deps_src"/sqlite3-*/LICENSE.md
  notice "libcurl $(basename "$deps_src"/curl-* | sed 's/curl-//') (curl's licence, MIT-style)" \
    "$deps_src"/curl-*/COPYING
  notice "libsodium $(basename "$deps_src"/libsodium-* | sed 's/libsodium-//') (ISC licence)" \
    "$deps_src"/libsodium-*/LICENSE
  notice "nlohmann-json $(basename "$deps_src"/nlohmann-json3-* | sed 's/nlohmann-json3-//') (MIT licence)" \
    "$deps_src"/nlohmann-json3-*/LICENSE.MIT
  notice "The MinGW-w64 runtime and winpthreads (Debian package mingw-w64-common)" \
    /usr/share/doc/mingw-w64-common/copyright
  notice "The GCC runtime: libgcc and libstdc++ (Debian package gcc-mingw-w64-base)" \
    /usr/share/doc/gcc-mingw-w64-base/copyright
  echo "libmpg123.dll, beside lumaroc.exe, is libmpg123 $mpg123_version, built unchanged from Debian's"
  echo "source package mpg123 ($mpg123_package), under the GNU Lesser General Public License 2.1."
  echo "Its source is $mpg123_source, offered beside this game's packages; the DLL may be"
  echo "replaced by any other build of libmpg123 (see LICENSE.txt)."
  echo
  notice "libmpg123 $mpg123_version" "$mpg123_dir"/COPYING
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

bash "$here/package-linux.sh" "$version" x86_64 "$linux_build" \
  "$linux_build/game/load.fds" "$linux_build/game/lumaroc" "$dist"
ls -l "$dist"
