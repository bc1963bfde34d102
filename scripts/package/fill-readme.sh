#!/usr/bin/env bash
# Writes a package's read-me from its template on standard output: @VERSION@ and the settings
# (a line @SETTINGS@) as LUMAROC lists them; further sed expressions fill the rest.
# Usage: fill-readme.sh TEMPLATE VERSION LUMAROC [SED-EXPRESSION...]
set -euo pipefail
template=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
settings=$(mktemp)
trap 'rm -f "$settings"' EXIT
bash "$here/settings-text.sh" "$3" >"$settings"
shift 3
sed -e "s/@VERSION@/$version/g" "$@" -e "/^@SETTINGS@\$/{r $settings" -e 'd}' "$template"
