#!/usr/bin/env bash
# No program the build makes carries the path of the checkout or of the build folder outside its
# debugging information: a program copied to another machine or folder must not look there.
# Usage: no_build_paths_test.sh SOURCE_DIR BUILD_DIR PROGRAM...   (OBJCOPY: the programs' own
# objcopy, for a cross build)
set -euo pipefail
source_dir=$(cd "$1" && pwd -P)
build_dir=$(cd "$2" && pwd -P)
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
found=0
for program in "$@"; do
  "${OBJCOPY:-objcopy}" --strip-debug "$program" "$work/stripped"
  for path in "$source_dir" "$build_dir"; do
    if grep -q -a -F "$path" "$work/stripped"; then
      echo "no-build-paths: $program holds $path:"
      strings -a "$work/stripped" | grep -F "$path" | head -5
      found=1
    fi
  done
done
exit $found
