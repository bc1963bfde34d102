#!/usr/bin/env bash
# Builds the libraries the Windows game links in, as static MinGW-w64 libraries, from Debian's
# own source packages: libpng, Ogg, Vorbis, FreeType, SDL2, SQLite, libsodium, libcurl (HTTP and
# HTTPS through Schannel), nlohmann-json's headers, and Google Test for the tests; and libmpg123 as a DLL beside the game (LGPL-2.1: the player can replace it, see LICENSE), whose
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
# SQLite: Debian's source holds no amalgamation. The build machine makes sqlite3.c from it (the
# generator needs tclsh), and MinGW compiles that one file.
build_sqlite() {  # SOURCE_FOLDER
  local source=$1 work="$deps/build/sqlite3" started=$SECONDS
  mkdir -p "$work" "$prefix/lib" "$prefix/include"
  (cd "$work" && "$source/configure" --quiet && make sqlite3.c &&
    ccache x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
      -c sqlite3.c -o sqlite3.o &&
    x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h "$prefix/include/") >"$work.log" 2>&1 || { tail -40 "$work.log" >&2; return 1; }
  echo "windows deps: sqlite3 in $((SECONDS - started)) s"
}
build_sqlite "$(fetch sqlite3 sqlite3)"
# libsodium: the player's key and the plays' signatures. Its configure script is made here from
# Debian's source (its own autogen.sh would fetch newer config.guess files from the network).
build_sodium() {  # SOURCE_FOLDER
  local source=$1 work="$deps/build/sodium" started=$SECONDS
  mkdir -p "$work"
  (cd "$source" && autoreconf -fi && cd "$work" &&
    CC="ccache x86_64-w64-mingw32-gcc-posix" AR=x86_64-w64-mingw32-gcc-ar-posix \
      RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix CFLAGS=-O2 \
      "$source/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared \
      --enable-static --quiet &&
    make -j"$(nproc)" && make install) >"$work.log" 2>&1 || { tail -40 "$work.log" >&2; return 1; }
  echo "windows deps: sodium in $((SECONDS - started)) s"
}
build_sodium "$(fetch libsodium libsodium)"
# libcurl: HTTP and HTTPS alone, TLS by Schannel against the system's certificate store (no CA
# bundle compiled in), none of the optional libraries, and none of the features a score client
# never asks for (cookies, authentication, alt-svc, HSTS, DNS over HTTPS, MIME, netrc). Proxies
# stay: a player behind one sends through it as with any other program.
build curl "$(fetch curl curl)" -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
  -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_CA_BUNDLE=none \
  -DCURL_CA_PATH=none -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF \
  -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF \
  -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_COOKIES=ON -DCURL_DISABLE_ALTSVC=ON \
  -DCURL_DISABLE_HSTS=ON -DCURL_DISABLE_DOH=ON -DCURL_DISABLE_MIME=ON -DCURL_DISABLE_NETRC=ON \
  -DCURL_DISABLE_HTTP_AUTH=ON -DCURL_DISABLE_NTLM=ON -DCURL_DISABLE_CRYPTO_AUTH=ON
# nlohmann-json: headers alone, read by the score client.
build nlohmann-json "$(fetch nlohmann-json3 nlohmann-json3)" -DJSON_BuildTests=OFF
build googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
echo "$recipe" >"$prefix/recipe"
