#!/usr/bin/env bash
# A score server on this machine in one command: a private PostgreSQL cluster in a new folder
# under /tmp, lumaroc-server's front end on a free loopback port and two checking workers, all
# on loopback only. PostgreSQL refuses to run as root: run as root, everything runs as a system
# user the script makes (lumaroc-scores); run as anyone else, as that user.
#
#   scripts/score-server.sh [--content DIR] [--server BIN] [--workers N] [--set 'NAME = VALUE']...
#       runs in the foreground until Ctrl-C, then stops everything and removes the folder
#   scripts/score-server.sh start [...]   starts in the background and prints the folder, whose
#       server.env holds SCORE_SERVER_URL, SCORE_DATABASE and the processes' numbers
#   scripts/score-server.sh stop FOLDER   stops what start started and removes the folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; }

mode=foreground
case "${1:-}" in
  -h|--help) usage; exit 0 ;;
  start) mode=start; shift ;;
  stop) mode=stop; shift ;;
esac

pg_bin=/usr/lib/postgresql/15/bin
[ -x "$pg_bin/initdb" ] || pg_bin=$(pg_config --bindir 2>/dev/null || true)
[ -x "$pg_bin/initdb" ] || { echo "score-server.sh: PostgreSQL 15 is not installed (apt-get install postgresql)" >&2; exit 1; }

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  owner=lumaroc-scores
  id -u "$owner" >/dev/null 2>&1 ||
    useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
  as_owner=(runuser -u "$owner" --)
else
  owner=$(id -un)
fi

stop_folder() {
  local dir=$1
  [ -f "$dir/server.env" ] || { echo "score-server.sh: $dir holds no score server" >&2; return 1; }
  # shellcheck disable=SC1091
  . "$dir/server.env"
  # Each process leads a group of its own (setsid), runuser's child in it: the group goes whole.
  for pid in $SCORE_PIDS; do kill -TERM -- "-$pid" 2>/dev/null || true; kill -CONT -- "-$pid" 2>/dev/null || true; done
  for pid in $SCORE_PIDS; do
    for _ in $(seq 50); do kill -0 -- "-$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
  "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

if [ "$mode" = stop ]; then
  [ $# -eq 1 ] || { usage >&2; exit 2; }
  stop_folder "$1"
  exit 0
fi

content=$root/build/game
server=$root/build/server/lumaroc-server
workers=2
settings=()
while [ $# -gt 0 ]; do
  case "$1" in
    --content) content=$(cd "$2" && pwd); shift 2 ;;
    --server) server=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --set) settings+=("$2"); shift 2 ;;
    *) echo "score-server.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
[ -x "$server" ] || { echo "score-server.sh: $server is not built (cmake --build build)" >&2; exit 1; }

# A short folder of its own: initdb refuses one under root's home, and a long socket path stops
# the server.
dir=$(mktemp -d /tmp/lumaroc-scores.XXXXXX)
chmod 700 "$dir"
chown "$owner" "$dir"
"${as_owner[@]}" "$pg_bin/initdb" -D "$dir/data" -U lumaroc --auth=trust -E UTF8 --locale=C.UTF-8 \
  >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
# The socket only, in the folder: no TCP port to clash with another cluster.
"${as_owner[@]}" "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w -t 30 \
  -o "-k $dir -c listen_addresses='' -c max_connections=200" start >/dev/null ||
  { cat "$dir/postgres.log" >&2; rm -rf "$dir"; exit 1; }
# The program and the content are copied into the folder: the user they run as may not read the
# checkout they came from (root's home, say).
mkdir -p "$dir/bin" "$dir/content"
cp "$server" "$dir/bin/lumaroc-server"
for name in load.fds load; do
  [ -e "$content/$name" ] && cp -R "$content/$name" "$dir/content/"
done
chown -R "$owner" "$dir/bin" "$dir/content"
server=$dir/bin/lumaroc-server
content=$dir/content

database="host=$dir user=lumaroc dbname=lumaroc"
url=""
pids=()
write_env() {
  cat >"$dir/server.env" <<ENV
SCORE_SERVER_URL=$url
SCORE_DATABASE="$database"
SCORE_FOLDER=$dir
SCORE_PIDS="${pids[*]}"
SCORE_SERVER_PID=${pids[0]:-}
SCORE_WORKER_PIDS="${pids[*]:1}"
ENV
}
write_env
# Whatever fails from here stops what was started.
give_up() { echo "score-server.sh: $1" >&2; stop_folder "$dir"; exit 1; }
"${as_owner[@]}" "$pg_bin/createdb" -h "$dir" -U lumaroc lumaroc || give_up "createdb failed"
cat >"$dir/server.ini" <<INI
database = $database
listen = 127.0.0.1:0
port_file = $dir/port
content = $content
INI
for line in "${settings[@]}"; do echo "$line" >>"$dir/server.ini"; done
chown "$owner" "$dir/server.ini"
"${as_owner[@]}" "$server" migrate --config "$dir/server.ini" 2>>"$dir/server.log" ||
  give_up "the schema could not be made: $(tail -1 "$dir/server.log")"
# setsid: a Ctrl-C meant for the script reaches its children through the trap, once.
setsid "${as_owner[@]}" "$server" serve --config "$dir/server.ini" </dev/null >/dev/null 2>>"$dir/server.log" &
pids+=($!)
for n in $(seq "$workers"); do
  setsid "${as_owner[@]}" "$server" work --config "$dir/server.ini" --worker-name "worker-$n" \
    </dev/null >/dev/null 2>>"$dir/worker-$n.log" &
  pids+=($!)
done
write_env
for _ in $(seq 300); do
  [ -s "$dir/port" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
[ -s "$dir/port" ] || give_up "the front end did not start: $(tail -1 "$dir/server.log")"
url="http://127.0.0.1:$(cat "$dir/port")"
write_env

if [ "$mode" = start ]; then
  echo "$dir"
  exit 0
fi
trap 'stop_folder "$dir"; exit 0' INT TERM
echo "score server: $url (boards at $url/, logs in $dir); Ctrl-C stops it"
wait
