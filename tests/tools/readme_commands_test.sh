#!/usr/bin/env bash
# Runs every command line of the README's Tools section as it stands, from a folder laid out like
# the project's top: build/ is this build, content/ a copy of the sources (a command writes
# there). Each must exit 0 and say nothing on stderr.
# Usage: readme_commands_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build_dir" "$work/build"
cp -r "$source_dir/content" "$work/content"
export XDG_RUNTIME_DIR="$work"

commands=$(awk '/^### Tools/ { on = 1; next } on && /^#/ { exit } on && /^    / { sub(/^    /, ""); print }' \
  "$source_dir/README.md")
if [ -z "$commands" ]; then
  echo "readme: no command lines in the README's Tools section"
  exit 1
fi
cd "$work"
while IFS= read -r command; do
  echo "\$ $command"
  status=0
  bash -c "$command" >"$work/stdout" 2>"$work/stderr" || status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/stderr" ]; then
    echo "readme: exit status $status, stderr:"
    cat "$work/stderr"
    exit 1
  fi
done <<<"$commands"
echo "readme: every command ran"
