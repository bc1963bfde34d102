#!/usr/bin/env bash
# Runs a test program of the real SDL host on a private Xvfb display of WIDTH x HEIGHT, with a
# private lock folder and no sound device. The Linux tests' window fills a 640 x 480 screen, so
# that keys sent through the X server reach it under the pointer; Wine makes no window that does
# not fit the screen with its frame, and the Windows tests send their keys to the window in front.
# PROGRAM may be Wine with the test program after it: the test then gets a Wine prefix of its own
# whose desktop is made on this display, as a desktop made with no display (by a wineboot with
# none) makes no windows.
# Usage: under_xvfb.sh WIDTH HEIGHT PROGRAM [ARGS...]
set -euo pipefail
here=$(dirname "$0")
source "$here/../e2e/xvfb_session.sh"
start_xvfb "$1" "$2"
shift 2
runtime=$(mktemp -d)
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$runtime"
if [[ "$(basename "$1")" == wine* ]]; then
  export WINEPREFIX="$runtime/prefix"
  trap 'wineserver -k >/dev/null 2>&1 || true; kill $XVFB_PID 2>/dev/null || true; rm -rf "$runtime"' EXIT
  "$1" wineboot -i </dev/null >/dev/null 2>&1
else
  trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$runtime"' EXIT
fi
"$@"
