#!/usr/bin/env bash
# The Linux side of the Windows score client's tests, for the test programs that run under Wine:
# a real score server (scripts/score-server.sh: PostgreSQL, the front end, two workers) on the
# Linux build's game content, and an HTTPS server (Python's) whose certificate, made here by
# openssl for localhost, no system trusts. start writes, in the folder STATE:
#   url          the score server as Windows programs reach it (http://localhost:PORT)
#   tls/url      the HTTPS server (https://localhost:PORT: Wine's TLS takes a name, not an address)
#   tls/cert.pem its certificate; tls/other.pem another one's, for a CA file that does not fit
# stop ends what start started and empties STATE.
# Usage: linux_score_server.sh start STATE LINUX_BUILD | stop STATE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
usage() { sed -n '11p' "$0" | sed 's/^# //' >&2; exit 2; }

https_server='
import http.server, os, ssl, sys
class Answer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"{\"state\": \"ok\"}"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
tls = sys.argv[1]
server = http.server.HTTPServer(("127.0.0.1", 0), Answer)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(tls, "cert.pem"), os.path.join(tls, "cert-key.pem"))
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(tls, "port.new"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(tls, "port.new"), os.path.join(tls, "port"))
server.serve_forever()
'

stop() {  # STATE
  local state=$1
  if [ -f "$state/folder" ]; then bash "$root/scripts/score-server.sh" stop "$(cat "$state/folder")" || true; fi
  if [ -f "$state/tls/pid" ]; then kill "$(cat "$state/tls/pid")" 2>/dev/null || true; fi
  rm -rf "$state"
}

case "${1:-}" in
  start)
    [ $# -eq 3 ] || usage
    state=$2 linux=$3
    stop "$state"  # what a run cut short left behind
    mkdir -p "$state/tls"
    folder=$(bash "$root/scripts/score-server.sh" start --content "$linux/game" \
               --server "$linux/server/lumaroc-server")
    echo "$folder" >"$state/folder"
    url=$(sed -n 's/^SCORE_SERVER_URL=//p' "$folder/server.env")
    case "$url" in
      http://127.0.0.1:*) echo "http://localhost:${url#http://127.0.0.1:}" >"$state/url" ;;
      *) echo "linux_score_server.sh: the server's address is $url, not on 127.0.0.1" >&2; exit 1 ;;
    esac
    tls=$state/tls
    for name in cert other; do
      openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
        -addext subjectAltName=DNS:localhost -keyout "$tls/$name-key.pem" -out "$tls/$name.pem" \
        >"$tls/$name.log" 2>&1 || { cat "$tls/$name.log" >&2; exit 1; }
    done
    # A whole answer of a known length to every GET, from a free loopback port it names.
    setsid python3 -c "$https_server" "$tls" </dev/null >"$tls/server.log" 2>&1 &
    echo $! >"$tls/pid"
    for _ in $(seq 100); do [ -s "$tls/port" ] && break; sleep 0.1; done
    [ -s "$tls/port" ] || { cat "$tls/server.log" >&2; exit 1; }
    port=$(cat "$tls/port")
    echo "https://localhost:$port" >"$tls/url"
    echo "linux_score_server.sh: $(cat "$state/url"), $(cat "$tls/url") (folder $folder)"
    ;;
  stop)
    [ $# -eq 2 ] || usage
    stop "$2"
    ;;
  *) usage ;;
esac
