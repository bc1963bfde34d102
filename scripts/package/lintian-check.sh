#!/usr/bin/env bash
# lintian on a package: its report shown, and a failure when it reports an error. CI runs as
# root, which lintian remarks on beside its report; that remark is left out.
# Usage: lintian-check.sh PACKAGE.deb
set -euo pipefail
report=$(mktemp)
trap 'rm -f "$report"' EXIT
ok=1
lintian --fail-on error "$1" >"$report" 2>&1 || ok=0
grep -v 'running with root privileges' "$report" || true
[ $ok -eq 1 ] || { echo "lintian reports an error in $1"; exit 1; }
