#!/usr/bin/env bash
# scripts/fuzz-campaign.sh [MINUTES]: one fuzzing campaign. Builds the fuzz targets with clang in
# build-fuzz/, then runs every target for MINUTES minutes of its own (default 5) from the kept
# corpus fuzz/corpus/TARGET/ and the seeds, with its dictionary fuzz/dict/TARGET.dict and the
# libFuzzer options in fuzz/options/TARGET where there are. A run that fails is started again for
# the time left, so that one finding does not end the campaign. Afterwards each target's corpus is minimised with -merge=1 back into
# fuzz/corpus/TARGET/, every input that crashed, hung or ran out of memory is moved to
# fuzz/regressions/TARGET/ (which the ordinary tests replay), and the target's row is added to the
# table at the end of fuzz/README.md, as each target finishes.
#
#   FUZZ_JOBS=2        runs two targets at a time (default 1: the campaign takes one core)
#   FUZZ_TARGETS="..." runs only these targets
set -euo pipefail
if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
  exit 0
fi
cd "$(dirname "$0")/.."
root=$PWD
minutes=${1:-5}
jobs=${FUZZ_JOBS:-1}
build=$root/build-fuzz
[[ $minutes =~ ^[0-9]+$ && $minutes -gt 0 ]] || {
  echo "fuzz-campaign: MINUTES must be a whole number above 0" >&2
  exit 2
}
command -v clang++ >/dev/null || { echo "fuzz-campaign: clang++ is needed" >&2; exit 1; }

all_targets=$(sed -n 's/^ *\(fuzz_[a-z0-9_]*\):.*/\1/p' fuzz/targets.cmake)
targets=${FUZZ_TARGETS:-$all_targets}
for target in $targets; do
  grep -qx "$target" <<<"$all_targets" || { echo "fuzz-campaign: no target $target" >&2; exit 2; }
done

export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-$(command -v ccache || true)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DLUMAROC_FUZZ=ON \
  -DLUMAROC_TESTS=OFF -DLUMAROC_BENCH=OFF -DLUMAROC_CONTENT=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFUZZ_CONTENT_DIR="$root/build/content/load" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target fuzz_seeds $targets >/dev/null

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp"

# Runs one target for its time; leaves in its work folder the new corpus, the artifacts, and a
# file of figures: CPU seconds, executions, final coverage.
run_target() {
  local target=$1 work=$build/campaign/$1
  rm -rf "$work"
  mkdir -p "$work/new" "$work/artifacts" "fuzz/corpus/$target"
  local dictionary=()
  [ -f "fuzz/dict/$target.dict" ] && dictionary=(-dict="fuzz/dict/$target.dict")
  local options=()
  [ -f "fuzz/options/$target" ] && read -r -a options <"fuzz/options/$target"
  local left=$((minutes * 60)) cpu=0 executions=0 coverage=0 round=0
  local TIMEFORMAT='%3U %3S'  # what bash's `time` prints: the CPU seconds of the run
  while [ "$left" -gt 0 ]; do
    round=$((round + 1))
    local log=$work/log.$round started=$SECONDS status=0 findings
    findings=$(ls "$work/artifacts" | wc -l)
    { time "$build/fuzz/$target" -max_total_time="$left" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/" "${dictionary[@]}" "${options[@]}" \
      "$work/new" "fuzz/corpus/$target" "$build/fuzz/seeds/$target" >"$log" 2>&1 || status=$?
    } 2>"$work/time.$round"
    cpu=$(awk -v sum="$cpu" '{ print sum + $1 + $2 }' "$work/time.$round")
    local executed
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    executions=$((executions + ${executed:-0}))
    coverage=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
    left=$((left - (SECONDS - started)))
    [ "$status" -eq 0 ] && break
    if [ "$(ls "$work/artifacts" | wc -l)" -eq "$findings" ]; then
      echo "fuzz-campaign: $target failed without leaving an input, see $log" >&2
      break
    fi
    echo "fuzz-campaign: $target: a finding in round $round, $left s left" >&2
  done
  echo "$cpu $executions ${coverage:-0}" >"$work/figures"
}

# Minimises the target's corpus into fuzz/corpus/TARGET/ and moves its findings to
# fuzz/regressions/TARGET/; prints the README's row.
finish_target() {
  local target=$1 work=$build/campaign/$1
  local merged=$work/merged options=()
  mkdir -p "$merged"
  [ -f "fuzz/options/$target" ] && read -r -a options <"fuzz/options/$target"
  "$build/fuzz/$target" -merge=1 -rss_limit_mb=2048 -timeout=10 "${options[@]}" "$merged" \
    "fuzz/corpus/$target" "$work/new" "$build/fuzz/seeds/$target" >"$work/merge.log" 2>&1
  rm -rf "fuzz/corpus/$target"
  mv "$merged" "fuzz/corpus/$target"
  local findings=none
  if [ -n "$(ls -A "$work/artifacts")" ]; then
    mkdir -p "fuzz/regressions/$target"
    findings=$(cd "$work/artifacts" && ls | tr '\n' ' ' | sed 's/ $//')
    mv "$work/artifacts/"* "fuzz/regressions/$target/"
    findings="open: $findings"
  fi
  read -r cpu executions coverage <"$work/figures"
  printf '| %s | %s | %.1f | %s | %s | %s |\n' "$(date +%F)" "$target" \
    "$(awk -v s="$cpu" 'BEGIN { print s / 60 }')" "$executions" "$coverage" "$findings"
}

set -- $targets
while [ $# -gt 0 ]; do
  batch=()
  for _ in $(seq "$jobs"); do
    [ $# -gt 0 ] || break
    batch+=("$1")
    shift
  done
  echo "fuzz-campaign: ${batch[*]} for $minutes min (at $(date +%T))"
  for target in "${batch[@]}"; do run_target "$target" & done
  wait
  for target in "${batch[@]}"; do finish_target "$target" | tee -a fuzz/README.md; done
done

echo "fuzz-campaign: corpus $(du -sh fuzz/corpus | cut -f1), rows added to fuzz/README.md"
if ls fuzz/regressions/*/crash-* fuzz/regressions/*/timeout-* fuzz/regressions/*/oom-* \
  >/dev/null 2>&1; then
  echo "fuzz-campaign: findings are in fuzz/regressions/: fix each, then name its file for what" \
    "it shows" >&2
fi
