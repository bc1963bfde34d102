#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the unit and scenario tests,
# the end-to-end tests under Xvfb, the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests of sounds and the file layer built with ThreadSanitizer,
# a brief run of every fuzz target when clang is there, and then the Windows game, tools and
# tests cross-built and run under Wine; last, both packages in dist/. The long tests
# (`ctest -L long`) are left out.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs="$(nproc)"
# Every build of the run goes through the compiler cache, with paths taken relative to the
# checkout, so that a rebuild, or a fresh clone in another folder, costs almost nothing.
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
started=$SECONDS
stage() { echo "== $1 (at $((SECONDS - started)) s)"; }

stage "normal build"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
stage "tests"
(cd build && ctest --output-on-failure -j"$jobs" -LE long)

# The sanitizer build: everything but the benches and the content, whose making under the
# sanitizers would only repeat the normal build's. The end-to-end tests are the normal build's.
# Light optimisation and line tables only: it compiles in about half the time of -O2 -g.
stage "sanitizer build"
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLUMAROC_SANITIZE=ON -DLUMAROC_BENCH=OFF -DLUMAROC_CONTENT=OFF
cmake --build build-asan -j"$jobs"
stage "sanitizer tests"
(cd build-asan && ctest --output-on-failure -j"$jobs" -LE long -E '^e2e_')

# The thread sanitizer build: the programs whose tests touch the sound decoder threads and the
# file layer they read through, while the test's own thread opens, reads and closes files. The
# file layer's bulk tests (tens of thousands of opens on one thread) are left out: one thread
# has nothing to race with, and they take a minute under ThreadSanitizer.
stage "thread sanitizer build"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLUMAROC_SANITIZE_THREADS=ON -DLUMAROC_BENCH=OFF \
  -DLUMAROC_CONTENT=OFF
cmake --build build-tsan -j"$jobs" --target hardening_thread_tests platform_tests archive_tests
stage "thread sanitizer tests"
export TSAN_OPTIONS="halt_on_error=1"
build-tsan/tests/hardening/hardening_thread_tests
build-tsan/tests/platform/platform_tests
bulk='FileLayerTest.FileHandlesRunOutAt32768*:FileLayerTest.TableHoldsAtMost32768*'
bulk+=':LookupTest.RoundTripOfEveryVersion'
build-tsan/tests/archive/archive_tests --gtest_filter="-$bulk"

# Every fuzz target for a few seconds from the kept corpus and the seeds, the normal build's
# content among them.
if command -v clang++ >/dev/null; then
  stage "fuzz"
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLUMAROC_FUZZ=ON \
    -DLUMAROC_TESTS=OFF -DLUMAROC_BENCH=OFF -DLUMAROC_CONTENT=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DFUZZ_SECONDS="${FUZZ_SECONDS:-10}" -DFUZZ_CONTENT_DIR="$PWD/build/content/load"
  cmake --build build-fuzz -j"$jobs" --target fuzz
fi
# The Windows build takes the Linux build's content and its lumaroc-sim as the reference.
stage "windows"
bash scripts/build-windows.sh build
stage "done"
