#!/usr/bin/env bash
# docs/settings.md is what lumaroc-settings-doc makes of the settings table today.
# Usage: settings_doc_test.sh SOURCE_DIR TOOL...   (TOOL with the emulator it runs in, if any)
set -euo pipefail
source_dir=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$@" --markdown >"$work/settings.md"
if ! diff -u "$source_dir/docs/settings.md" "$work/settings.md"; then
  echo "settings-doc: docs/settings.md is not the settings table's; run" \
    "cmake --build build --target settings-doc"
  exit 1
fi
echo "settings-doc: docs/settings.md is the settings table's"
