#!/usr/bin/env bash
# The Linux side of the Windows score client's tests: a real score server (scripts/score-server.sh:
# PostgreSQL, the front end, two workers) on this machine, on the Linux build's game content,
# for the test programs that run under Wine. start writes the server's address as Windows
# programs reach it (http://localhost:PORT: Wine's TLS takes a name, never an address) to
# STATE and the server's folder to STATE.folder; stop ends what start started.
# Usage: linux_score_server.sh start STATE LINUX_BUILD | stop STATE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
case "${1:-}" in
  start)
    [ $# -eq 3 ] || { sed -n '8p' "$0" >&2; exit 2; }
    state=$2 linux=$3
    mkdir -p "$(dirname "$state")"
    # A server a run cut short left behind goes first.
    if [ -f "$state.folder" ]; then bash "$root/scripts/score-server.sh" stop "$(cat "$state.folder")" || true; fi
    rm -f "$state" "$state.folder"
    folder=$(bash "$root/scripts/score-server.sh" start --content "$linux/game" \
               --server "$linux/server/lumaroc-server")
    echo "$folder" >"$state.folder"
    url=$(sed -n 's/^SCORE_SERVER_URL=//p' "$folder/server.env")
    case "$url" in
      http://127.0.0.1:*) echo "http://localhost:${url#http://127.0.0.1:}" >"$state" ;;
      *) echo "linux_score_server.sh: the server's address is $url, not on 127.0.0.1" >&2; exit 1 ;;
    esac
    echo "linux_score_server.sh: $(cat "$state") (folder $folder)"
    ;;
  stop)
    [ $# -eq 2 ] || { sed -n '8p' "$0" >&2; exit 2; }
    state=$2
    [ -f "$state.folder" ] && bash "$root/scripts/score-server.sh" stop "$(cat "$state.folder")"
    rm -f "$state" "$state.folder"
    ;;
  *) sed -n '8p' "$0" >&2; exit 2 ;;
esac
