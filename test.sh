#!/usr/bin/env bash
# Builds the game and runs its tests in stages. With no stage named it installs what is missing
# and runs every stage in order, as CI does; named stages run alone, in the order given:
#   ./test.sh quick          the normal build and its unit and scenario tests
#   ./test.sh asan tsan      the two sanitizer stages
# ./test.sh --help lists the stages. The long tests (`ctest -L long`) are left out of all of them.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

# The stages, in the order of a whole run, with a line of help each. A new stage is a line here
# and a function stage_NAME below.
stages=(
  "quick    the normal build, its unit tests and the whole runs of the game headless"
  "e2e      the real game in a window under Xvfb (with the normal build)"
  "asan     the tests built with AddressSanitizer and UndefinedBehaviorSanitizer"
  "tsan     the tests labelled 'threads' built with ThreadSanitizer"
  "fuzz     every fuzz target for a few seconds (FUZZ_SECONDS, default 10), when clang is there"
  "windows  the Windows game, tools and tests under Wine; the zip, the installer and the tarball"
  "deb      the Debian package checked by lintian and installed into a minimal Debian 12"
  "arm64    the ARM64 game, tools and tests under qemu-user, its session and its packages"
)

usage() {
  echo "usage: ./test.sh [STAGE...]"
  echo "Runs the stages named, or every stage in this order when none is:"
  printf '  %s\n' "${stages[@]}"
}

jobs="${JOBS:-$(nproc)}"  # JOBS=N: builds and tests N at a time
# Every build of the run goes through the compiler cache, with paths taken relative to the
# checkout, so that a rebuild, or a fresh clone in another folder, costs almost nothing.
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Builds whose warnings are errors: the normal one and the Windows one. GCC 12 warns falsely
# under the sanitizers, so their builds keep warnings as warnings.
strict=(-DLUMAROC_WERROR=ON)
started=$SECONDS
step() { echo "== $1 (at $((SECONDS - started)) s)"; }

normal_built=0
normal_build() {
  [ "$normal_built" -eq 1 ] && return
  step "normal build"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${strict[@]}"
  cmake --build build -j"$jobs"
  normal_built=1
}

stage_quick() {
  normal_build
  step "tests"
  (cd build && ctest --output-on-failure -j"$jobs" -LE 'long|e2e')
}

# The end-to-end tests mostly wait on their real-time plays: at least four run side by side
# even on a small machine (E2E_JOBS=N to choose).
stage_e2e() {
  normal_build
  step "end-to-end tests"
  local e2e_jobs=${E2E_JOBS:-$((jobs > 4 ? jobs : 4))}
  (cd build && ctest --output-on-failure -j"$e2e_jobs" -L e2e -LE long)
}

# Everything but the benches and the content, whose making under the sanitizers would only
# repeat the normal build's. The end-to-end tests are the normal build's. Light optimisation and
# line tables only: it compiles in about half the time of -O2 -g.
stage_asan() {
  step "sanitizer build"
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLUMAROC_SANITIZE=ON -DLUMAROC_BENCH=OFF -DLUMAROC_CONTENT=OFF
  cmake --build build-asan -j"$jobs"
  step "sanitizer tests"
  (cd build-asan && LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp" \
    ctest --output-on-failure -j"$jobs" -LE 'long|e2e')
}

# The test programs labelled 'threads': the kit's threads (sound decoders, file preparers) and
# the file layer they read through, while the test's own thread opens, reads and closes files.
# The target thread_tests builds just those programs.
stage_tsan() {
  step "thread sanitizer build"
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLUMAROC_SANITIZE_THREADS=ON -DLUMAROC_BENCH=OFF \
    -DLUMAROC_CONTENT=OFF
  cmake --build build-tsan -j"$jobs" --target thread_tests
  step "thread sanitizer tests"
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1" \
    ctest --output-on-failure -j"$jobs" -L threads -LE long)
}

# From the kept corpus and the seeds, the normal build's content among them.
stage_fuzz() {
  if ! command -v clang++ >/dev/null; then
    echo "test.sh: no clang++: the fuzz stage is skipped" >&2
    return
  fi
  normal_build
  step "fuzz"
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLUMAROC_FUZZ=ON \
    -DLUMAROC_TESTS=OFF -DLUMAROC_BENCH=OFF -DLUMAROC_CONTENT=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DFUZZ_SECONDS="${FUZZ_SECONDS:-10}" -DFUZZ_CONTENT_DIR="$PWD/build/content/load"
  cmake --build build-fuzz -j"$jobs" --target fuzz
}

# The Windows build takes the Linux build's content and its lumaroc-sim as the reference.
stage_windows() {
  normal_build
  step "windows"
  bash scripts/build-windows.sh build
}

stage_deb() {
  normal_build
  step "deb"
  bash scripts/build-deb.sh build
}

# Like the Windows build, the ARM64 one takes the Linux build's content and its lumaroc-sim.
# Under emulation every test takes several times as long: the run takes the representative share
# (every test program but the tool tests, which start each tool once more under qemu for each
# case), unless ARM64_TESTS=all.
stage_arm64() {
  normal_build
  step "arm64"
  JOBS="$jobs" ARM64_TESTS="${ARM64_TESTS:-share}" bash scripts/build-arm64.sh build
}

names=()
for line in "${stages[@]}"; do names+=("${line%% *}"); done
chosen=("$@")
case "${1:-}" in
  -h|--help|help) usage; exit 0 ;;
esac
for name in "${chosen[@]}"; do
  if ! printf '%s\n' "${names[@]}" | grep -qx -- "$name"; then
    echo "test.sh: no stage '$name'" >&2
    usage >&2
    exit 2
  fi
done
if [ ${#chosen[@]} -eq 0 ]; then chosen=("${names[@]}"); fi

# One apt-get call for every stage chosen: the cross-building stages name their packages.
stage_packages=()
for name in "${chosen[@]}"; do
  case "$name" in
    windows) mapfile -t -O "${#stage_packages[@]}" stage_packages < <(bash scripts/build-windows.sh --packages) ;;
    arm64) mapfile -t -O "${#stage_packages[@]}" stage_packages < <(bash scripts/build-arm64.sh --packages) ;;
  esac
done
# The game folder build/game/ is the one ./run.sh plays from: no stage may write into its data/
# (a test or a document's command plays in a folder of its own). The run ends with data/ as it
# found it, which on a fresh checkout is the empty folder the build makes.
game_records() {
  [ -d build/game/data ] || return 0
  (cd build/game/data && find . -type f -exec sha256sum {} + | sort -k 2)
}
records_before=$(game_records)

bash scripts/deps.sh --also "${stage_packages[@]}"
for name in "${chosen[@]}"; do "stage_$name"; done
step "the player's game folder"
records_after=$(game_records)
if [ "$records_after" != "$records_before" ]; then
  echo "test.sh: the run changed build/game/data/, the records of the folder ./run.sh plays from:" >&2
  diff <(echo "$records_before") <(echo "$records_after") >&2 || true
  exit 1
fi
step "done"
