#!/usr/bin/env bash
# Builds the libraries the Windows game links in, as static MinGW-w64 libraries, from Debian's
# own source packages: libpng, Ogg, Vorbis, FreeType, SDL2, and Google Test for the tests; and
# libmpg123 as a DLL beside the game (LGPL-2.1: the player can replace it, see LICENSE), whose
# source package stays in DEPS/src for the packages. zlib comes prebuilt (libz-mingw-w64-dev). Everything goes into DEPS/prefix; DEPS/prefix/recipe
# holds a digest of this file and the toolchain file, so a second run with the same recipe
# does nothing.
# Usage: windows-deps.sh DEPS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
prefix="$deps/prefix"
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)
if [ -f "$prefix/recipe" ] && [ "$(cat "$prefix/recipe")" = "$recipe" ]; then
  echo "windows deps: up to date in $prefix"
  exit 0
fi
rm -rf "$deps/src" "$deps/build" "$prefix"
mkdir -p "$deps/src" "$deps/build" "$prefix"

# Source packages come from bookworm's main suite, through the mirror the machine already uses
# for its binary packages (the security suite has no sources for some of them).
source_list=/etc/apt/sources.list.d/lumaroc-bookworm-src.sources
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ ! -f "$source_list" ]; then
  mirror=$(awk '/^URIs:/ {uri = $2} /^Suites:/ && / bookworm( |$)/ {print uri; exit}' \
             /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' \
                                 /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
    "$mirror" /usr/share/keyrings/debian-archive-keyring.gpg | "${sudo_cmd[@]}" tee "$source_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -q
fi

fetch() {  # the unpacked source folder of a Debian source package, on stdout
  (cd "$deps/src" && apt-get source -q "$1/bookworm" >"$deps/src/$1.log" 2>&1) ||
    { cat "$deps/src/$1.log" >&2; return 1; }
  find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -1
}

# mpg123's source package names a signature file (.asc) that the archive does not hold, so
# apt-get source fails after fetching the rest. apt has checked every file it fetched against the
# archive's signed index by then; the source is unpacked, Debian's patches applied, without the
# missing signature.
fetch_unsigned() {  # the unpacked source folder of a Debian source package, on stdout
  (cd "$deps/src" && apt-get source -q --download-only "$1/bookworm" >"$deps/src/$1.log" 2>&1) || true
  local dsc
  dsc=$(find "$deps/src" -mindepth 1 -maxdepth 1 -name "$1_*.dsc" | head -1)
  [ -n "$dsc" ] || { cat "$deps/src/$1.log" >&2; return 1; }
  (cd "$deps/src" && dpkg-source --no-check -x "$dsc" >>"$deps/src/$1.log" 2>&1) ||
    { cat "$deps/src/$1.log" >&2; return 1; }
  find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -1
}

build() {  # NAME SOURCE_FOLDER CMAKE_OPTIONS...
  local name=$1 source=$2
  shift 2
  local started=$SECONDS
  cmake -S "$source" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DLUMAROC_WINDOWS_DEPS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    "$@" >"$deps/build/$name.log" 2>&1 &&
    cmake --build "$deps/build/$name" -j"$(nproc)" >>"$deps/build/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 ||
    { tail -40 "$deps/build/$name.log" >&2; return 1; }
  echo "windows deps: $name in $((SECONDS - started)) s"
}

build libpng "$(fetch libpng1.6 libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -Dld-version-script=OFF
build ogg "$(fetch libogg libogg)" -DBUILD_TESTING=OFF
build vorbis "$(fetch libvorbis libvorbis)" -DOGG_ROOT="$prefix"
build freetype "$(fetch freetype freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
# SDL: the window, the keyboard, the controllers (XInput, DirectInput, raw input and HIDAPI's
# drivers, virtual joysticks for the tests) and the audio device are what the game asks of it;
# the subsystems it never opens stay out.
build sdl2 "$(fetch libsdl2 libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_JOYSTICK=ON -DSDL_HIDAPI=ON -DSDL_VIRTUAL_JOYSTICK=ON -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF \
  -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
# libmpg123 alone (no player, no output library), as a DLL that needs only the system's.
mpg123=$(fetch_unsigned mpg123 mpg123)
build mpg123 "$mpg123/ports/cmake" -DBUILD_SHARED_LIBS=ON -DBUILD_LIBOUT123=OFF -DBUILD_PROGRAMS=OFF
build googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
echo "$recipe" >"$prefix/recipe"
