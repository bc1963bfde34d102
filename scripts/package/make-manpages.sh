#!/usr/bin/env bash
# Writes the manual pages of the Debian package into OUT: lumaroc.6, made from the game's
# --help, and lumaroc-chart.1, lumaroc-pack.1 and lumaroc-sim.1, each made from its tool's
# --help. Every page is the same on every processor: BUILD is a build this machine runs.
# Usage: make-manpages.sh BUILD VERSION OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
version=$2
mkdir -p "$3"
bash "$here/make-manpage.sh" "$build/game/lumaroc" "$version" >"$3/lumaroc.6"
for tool in lumaroc-chart lumaroc-pack lumaroc-sim; do
  bash "$here/make-tool-manpage.sh" "$build/tools/$tool/$tool" "$version" >"$3/$tool.1"
done
