#!/usr/bin/env bash
# Runs every command line of the README and of docs/ as it stands: each line of a fenced block
# marked `sh` (```sh), from a folder laid out like the project's top: build/ is this build with
# its game folder a scratch copy (the player's records stay as they are whatever a command
# does), content/ a copy of the sources (a command writes there), the scripts linked. Each must
# exit 0 and say nothing on stderr, and the commands must leave the copied game folder's data/
# as they found it: a command that plays runs on a game folder of its own, as a reader's would. A long command (a bench, a campaign, a whole test run) runs the
# stand-in of the table below instead, which starts it and has it answer --help or a dry run.
# Usage: document_commands_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
for entry in "$build_dir"/*; do
  [ "$(basename "$entry")" = game ] || ln -s "$entry" "$work/build/"
done
cp -r "$build_dir/game" "$work/build/game"
mkdir -p "$work/build/game/data"
records_before=$(cd "$work/build/game/data" && find . -type f -exec sha256sum {} + | sort)
cp -r "$source_dir/content" "$work/content"
for linked in scripts fuzz test.sh run.sh CMakeLists.txt; do ln -s "$source_dir/$linked" "$work/$linked"; done
export XDG_RUNTIME_DIR="$work"

# The long commands, each with its stand-in.
declare -A stand_in=(
  ["./run.sh"]="bash -n run.sh && build/game/lumaroc --version"
  ["./test.sh"]="./test.sh --help"
  ["./test.sh quick"]="./test.sh --help"
  ["scripts/build-windows.sh"]="scripts/build-windows.sh --help"
  ["make -C build bench"]="make -n -C build bench"
  ["scripts/fuzz-campaign.sh 60"]="scripts/fuzz-campaign.sh --help"
  ["(cd build && ctest -L long)"]="(cd build && ctest -N -L long)"
  ["build/tests/hardening/hardening_soak 500"]="build/tests/hardening/hardening_soak 1"
  ["scripts/score-server.sh --content build/game"]="scripts/score-server.sh --help"
)

documents=("$source_dir/README.md" "$source_dir"/docs/*.md)
commands=$(awk '/^```sh$/ { on = 1; next } /^```/ { on = 0 } on && !/^#/ && NF { print }' "${documents[@]}")
if ! grep -q 'lumaroc-sim' <<<"$commands"; then
  echo "documents: no command lines found in ${documents[*]}"
  exit 1
fi
cd "$work"
while IFS= read -r command; do
  run=$command
  bare=$(sed -E 's/[[:space:]]+#.*$//' <<<"$command")  # without a comment after it
  if [ -n "${stand_in[$bare]+set}" ]; then run=${stand_in[$bare]}; fi
  echo "\$ $run"
  status=0
  timeout 300 bash -c "$run" >"$work/stdout" 2>"$work/stderr" || status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/stderr" ]; then
    echo "documents: exit status $status, stderr:"
    cat "$work/stderr"
    [ "$status" -ne 124 ] || echo "(it ran past 300 s: a long command needs a stand-in in $0)"
    exit 1
  fi
done <<<"$commands"
records_after=$(cd "$work/build/game/data" && find . -type f -exec sha256sum {} + | sort)
if [ "$records_after" != "$records_before" ]; then
  echo "documents: the commands wrote into the game folder's data/ (a command that plays belongs on a copy):"
  diff <(echo "$records_before") <(echo "$records_after") || true
  exit 1
fi
echo "documents: every command ran"
