#!/usr/bin/env bash
# Prints the Debian packages whose libraries PROGRAMs load, as dpkg-shlibdeps finds them for
# ARCH: a Depends field (with the least versions) for a package, or with --names the names
# alone, one a line (the first of any alternatives), for a read-me's apt-get line.
# Usage: shared-libraries.sh [--names] ARCH PROGRAM...   (ARCH: amd64 or arm64)
set -euo pipefail
names=0
if [ "${1:-}" = --names ]; then names=1; shift; fi
arch=$1
shift
programs=()
for program in "$@"; do programs+=("-e$(realpath "$program")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The host architecture's objdump and multiarch folders.
eval "$(dpkg-architecture -a "$arch" -s 2>/dev/null)"
export DEB_HOST_ARCH DEB_HOST_MULTIARCH DEB_HOST_GNU_TYPE
# dpkg-shlibdeps reads the package's name from a debian/control beside it.
mkdir -p "$work/debian"
printf 'Source: lumaroc\n\nPackage: lumaroc\nArchitecture: any\n' >"$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "${programs[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "shared-libraries: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
if [ $names -eq 0 ]; then
  echo "$depends"
else
  echo "$depends" | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/ //g' | sed '/^$/d'
fi
