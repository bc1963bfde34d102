#!/usr/bin/env bash
# Writes the manual page (section 1) of an authoring tool on standard output, made from the
# tool's own `--help`, so that the page never drifts from the tool: the usage lines are the
# synopsis; below them a line indented by two spaces ("  --name VALUE  what it does", or a
# command and what it does, its text going on in lines indented further) is an entry of its
# own, a blank line starts a paragraph, and every other line is running text.
# Usage: make-tool-manpage.sh TOOL VERSION   (TOOL: the path of lumaroc-chart, -pack or -sim)
set -euo pipefail
tool=$1
version=$2
name=$(basename "$tool" .exe)
case "$name" in
  lumaroc-chart) summary="checks, compiles and imports the charts of Lumaroc's songs" ;;
  lumaroc-pack) summary="makes, lists and unpacks Lumaroc's archives" ;;
  lumaroc-sim) summary="plays Lumaroc headless, driven by a key script" ;;
  *) echo "make-tool-manpage: no such tool $name" >&2; exit 2 ;;
esac
help=$("$tool" --help)
[ "${help#usage: "$name" }" != "$help" ] ||
  { echo "make-tool-manpage: $name --help does not start with its usage" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
date=$(date -u -d "@$(git -C "$here" log -1 --format=%ct 2>/dev/null || date +%s)" +%Y-%m-%d)

printf '.TH %s 1 "%s" "Lumaroc %s" "Lumaroc authoring tools"\n' \
  "$(printf '%s' "$name" | tr a-z A-Z | sed 's/-/\\-/g')" "$date" "$version"
printf '.SH NAME\n%s \\- %s\n' "${name//-/\\-}" "${summary//-/\\-}"
printf '%s\n' "$help" | awk -v tool="$name" '
  # Text for roff: backslashes as \e, dashes as minus signs, a leading dot or quote kept as text.
  function roff(s) {
    gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); return s ~ /^[.\047]/ ? "\\&" s : s
  }
  # A command line: the tool and its options in bold, the words a reader replaces (NAME,
  # FILE.sm, FRAME:FILE.png) in italics, the brackets and the rest as they are.
  function words(s,   n, i, out, w, head, core, tail) {
    n = split(s, w, / /); out = ""
    for (i = 1; i <= n; i++) {
      if (w[i] == "") { out = out " "; continue }
      head = w[i]; sub(/[^[(]*$/, "", head)  # the opening brackets
      core = substr(w[i], length(head) + 1)
      tail = core; sub(/^[^])]*/, "", tail)   # the closing brackets and what follows them
      core = substr(core, 1, length(core) - length(tail))
      if (core == tool || core ~ /^-/) core = "\\fB" roff(core) "\\fR"
      else if (core ~ /^[A-Z]/) core = "\\fI" roff(core) "\\fR"
      else core = roff(core)
      out = out (i > 1 ? " " : "") roff(head) core roff(tail)
    }
    return out
  }
  function unindented(s) { sub(/^ +/, "", s); return s }
  BEGIN { print ".SH SYNOPSIS"; print ".nf"; part = "usage" }
  part == "usage" && (NR == 1 || /^ /) {
    # Without "usage: ", each line keeps its place under the first.
    line = NR == 1 ? substr($0, 8) : substr($0, 1, 7) == "       " ? substr($0, 8) : $0
    lead = line; sub(/[^ ].*$/, "", lead)
    print lead words(unindented(line))
    next
  }
  part == "usage" { print ".fi"; print ".SH DESCRIPTION"; part = "text" }
  /^$/ { print ".PP"; item = 0; next }
  /^  [^ ]/ {
    term = unindented($0); text = term
    sub(/  .*$/, "", term)
    text = substr(text, length(term) + 1)
    print ".TP"; print words(term)
    if (unindented(text) != "") print roff(unindented(text))
    item = 1; next
  }
  item && /^   / { print roff(unindented($0)); next }
  item { print ".PP"; item = 0 }
  { print roff(unindented($0)) }
  END { if (part == "usage") print ".fi" }
'
cat <<TAIL
.SH SEE ALSO
$(for other in lumaroc-chart lumaroc-pack lumaroc-sim; do
    [ "$other" = "$name" ] || printf '.BR %s (1),\n' "${other//-/\\-}"
  done)
.BR lumaroc (6)
TAIL
