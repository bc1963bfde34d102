#!/usr/bin/env bash
# Runs every registered bench program and prints their figures as one table. The programs'
# own output goes to bench.log beside the table.
set -uo pipefail
commands=$1
log=bench.log
: >"$log"
rows=$(mktemp)
# The games the benches start take their single-copy lock in a folder of their own, so that a
# game the player has open neither stops them nor is stopped by them.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
while IFS= read -r command; do
  [ -n "$command" ] || continue
  echo "== $command" >>"$log"
  bash -c "$command" 2>&1 | tee -a "$log" | grep -P '^BENCH\t' >>"$rows" || true
done <"$commands"
printf '\nLumaroc benchmarks on %s (%s cores, %s)\n\n' "$(uname -m)" "$(nproc)" \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
printf '| figure | value | unit | aim or peer |\n|---|---:|---|---|\n'
while IFS=$'\t' read -r _ figure value unit note; do
  printf '| %s | %s | %s | %s |\n' "$figure" "$value" "$unit" "$note"
done <"$rows"
rm -f "$rows"
echo
echo "(all output of the programs: $(pwd)/$log)"
