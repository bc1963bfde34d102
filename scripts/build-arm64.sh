#!/usr/bin/env bash
# ARM64 Linux, cross-built on Debian and tested under qemu-user: installs the aarch64 compiler,
# qemu and the arm64 libraries (multiarch, beside the build machine's), cross-builds the game,
# the tools and the tests, runs the unit and scenario tests under qemu, checks that lumaroc-sim
# gives the x86-64 build's trace, calls and frames for a whole session, and makes
# dist/lumaroc_VERSION_arm64.deb and dist/Lumaroc-VERSION-linux-aarch64.tar.gz, each with the
# game and its tools. The content, the reference lumaroc-sim and the manual pages come from the
# Linux build.
# With ARM64_TESTS=share, the tests under qemu are the representative share (every test program
# but the tool tests, which start the tools once more under qemu for each case); by default all.
# Usage: scripts/build-arm64.sh [LINUX_BUILD]   (default: build)
set -euo pipefail
packages=(g++-aarch64-linux-gnu qemu-user dpkg-dev)
for p in libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libmpg123-dev libsqlite3-dev libfreetype-dev \
         libfontconfig-dev libgtest-dev libgmock-dev libx11-dev libxtst-dev; do
  packages+=("$p:arm64")
done
source "$(dirname "$0")/stage-options.sh"
cd "$(dirname "$0")/.."
root=$PWD
linux_build=$(cd "${1:-build}" && pwd)
out="$root/build-arm64"
jobs="${JOBS:-$(nproc)}"

stage "packages"
bash scripts/deps.sh "${packages[@]}"

stage "cross-build"
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMAROC_CONTENT=OFF -DLUMAROC_BENCH=OFF \
  -DLUMAROC_WERROR=ON >/dev/null
cmake --build "$out" -j"$jobs"

stage "tests under qemu"
share=()
[ "${ARM64_TESTS:-all}" = share ] && share=(-E '^(ContentTool|PackToolTest|ChartTool|SimTool)\.')
(cd "$out" && ctest --output-on-failure -j"$jobs" -LE 'long|e2e' --timeout 600 "${share[@]}")

stage "the same session as on x86-64"
bash tests/e2e/same_session_test.sh "$linux_build/game/load.fds" \
  "$linux_build/tools/lumaroc-sim/lumaroc-sim" qemu-aarch64 "$out/tools/lumaroc-sim/lumaroc-sim"

stage "packages"
# The game itself starts on the arm64 libraries.
[ "$(qemu-aarch64 "$out/game/lumaroc" --version)" = "lumaroc $version" ] ||
  { echo "the ARM64 game does not start"; exit 1; }
bash scripts/package/make-manpages.sh "$linux_build" "$version" "$linux_build/man"
deb=$(bash scripts/package-deb.sh "$version" arm64 "$out" "$linux_build/game/load.fds" \
  "$linux_build/man" "$root/dist")
bash scripts/package/lintian-check.sh "$deb"
bash scripts/package-linux.sh "$version" aarch64 "$out" "$linux_build/game/load.fds" \
  "$linux_build/game/lumaroc" "$root/dist"
ls -l "$root/dist/lumaroc_${version}_arm64.deb" "$root/dist/Lumaroc-$version-linux-aarch64.tar.gz"
stage "done"
