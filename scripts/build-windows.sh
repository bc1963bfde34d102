#!/usr/bin/env bash
# The Windows game, cross-built on Debian and tested under Wine: installs the MinGW-w64
# toolchain and Wine, builds the libraries from Debian's source packages (once per recipe),
# cross-builds the game, the tools and the tests, runs the tests and the end-to-end test under
# Wine, and makes both packages in dist/. test.sh calls it after the Linux build, whose content
# (build/game/load.fds) and lumaroc-sim (the reference captures) it uses. The installer is made
# and tested too: installed, played and removed under Wine.
# Usage: scripts/build-windows.sh [LINUX_BUILD]   (default: build)
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64 ninja-build
  dpkg-dev zip unzip locales fonts-ipafont-gothic ccache xvfb xdotool imagemagick nsis x11-apps
  python3 openbox pulseaudio pulseaudio-utils tcl autoconf automake libtool)
source "$(dirname "$0")/stage-options.sh"
cd "$(dirname "$0")/.."
root=$PWD
linux_build=$(cd "${1:-build}" && pwd)
out="$root/build-windows"
jobs="${JOBS:-$(nproc)}"  # JOBS=N: builds and tests N at a time

stage "packages"
bash scripts/deps.sh "${packages[@]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
# Wine behaves as a Japanese Windows (code page 932) under a Japanese locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen ja_JP.UTF-8 >/dev/null
fi

stage "libraries from Debian sources"
bash scripts/windows-deps.sh "$out/deps"

stage "cross-build"
cmake -S . -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DLUMAROC_WINDOWS_DEPS="$out/deps/prefix" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DLUMAROC_CONTENT=OFF -DLUMAROC_BENCH=OFF \
  -DLUMAROC_WERROR=ON -DLUMAROC_LINUX_BUILD="$linux_build" \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$out/build" -j"$jobs"

# Wine: a prefix booted once for this run, under a private HOME whose ALSA device is the null one
# (so that Wine has an audio endpoint and SDL's WASAPI driver runs), and one server kept up while
# the test programs run; without it Wine's helper processes hold each test's output open. Each
# end-to-end test plays in a copy of that prefix, with a server of its own
# (tests/e2e/wine_session.sh), so that they run side by side. All of it lives outside the
# checkout and goes at the end: a prefix's drive z: is a link to /, which would lead anything
# that follows links through the checkout over the whole file system.
stage "wine"
rm -rf "$out/wine" "$out/home"  # where runs before kept them
wine_dir=$(mktemp -d "${TMPDIR:-/tmp}/lumaroc-wine.XXXXXX")
export HOME="$wine_dir/home" WINEPREFIX="$wine_dir/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ja_JP.UTF-8
mkdir -p "$HOME" "$WINEPREFIX"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
trap 'wineserver -k >/dev/null 2>&1 || true; for p in "$wine_dir"/own.*/prefix; do WINEPREFIX=$p wineserver -k >/dev/null 2>&1 || true; done; rm -rf "$wine_dir"' EXIT
trap 'exit 1' INT TERM HUP
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
# The server wineboot started ends a few seconds after it, with the registry written out whole:
# only then is the prefix copied.
timeout 60 wineserver -w || wineserver -k >/dev/null 2>&1 || true
export LUMAROC_WINE_TEMPLATE="$wine_dir/template"
cp -a "$WINEPREFIX" "$LUMAROC_WINE_TEMPLATE"
wineserver -p </dev/null >/dev/null 2>&1
/usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1  # the helpers, started with no output

# COMMAND... in a Wine of its own, a copy of the run's prefix.
own_wine() {
  local folder status=0
  folder=$(mktemp -d "$wine_dir/own.XXXXXX")
  (
    source tests/e2e/wine_session.sh
    start_wine "$folder" || exit 1
    "$@" || status=$?
    stop_wine
    exit "$status"
  )
}

stage "tests under Wine"
# A test program that dies at once, without a word, now and then under Wine is run a second time;
# a test that fails twice fails the stage.
(cd "$out/build" && ctest --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:2)

stage "packages"
bash scripts/package.sh "$version" "$out/build/bin" "$out/deps/src" "$linux_build" "$root/dist"

# The end-to-end tests mostly wait on real-time plays and on Wine's start: side by side, each in
# a Wine, on a display and in folders of its own.
stage "the Windows tools, game and installer under Wine, side by side"
zip="$root/dist/Lumaroc-$version-win64.zip"
sim="$linux_build/tools/lumaroc-sim/lumaroc-sim"
close_window="$linux_build/tests/e2e/x11-close-window"
side_by_side "the Windows tools under Wine" \
  own_wine bash tests/e2e/wine_tools_test.sh "$out/build/bin" "$linux_build"
side_by_side "the Windows game under Wine and Xvfb" \
  own_wine bash tests/e2e/wine_play_through_test.sh "$zip" "$sim" "$close_window" "$out/e2e-screens"
# A stall of a busy machine (Wine's start, other work) ends a play's music frames early, as it
# should; a second try tells such a stall from a fault. Its plays each take a Wine of their own.
side_by_side "the Windows game's world held still by an inactive window, under Wine" \
  bash -c '"$@" || "$@"' world-pause bash tests/e2e/wine_world_pause_test.sh "$zip" "$sim"
side_by_side "the installer under Wine and Xvfb" \
  own_wine bash tests/e2e/wine_installer_test.sh "$root/dist/Lumaroc-$version-win64-setup.exe" \
  "$sim" "$close_window" "$linux_build/game" "$out/e2e-screens/installer"
side_by_side "the Windows game at 200 % display scaling and from a console" \
  own_wine bash tests/e2e/wine_display_scaling_test.sh "$zip" "$sim" "$close_window"
side_by_side_wait
stage "done"
