#!/usr/bin/env bash
# Runs a test program of the real SDL host on a private Xvfb display of WIDTH x HEIGHT, with a
# private lock folder and no sound device. The Linux tests' window fills a 640 x 480 screen, so
# that keys sent through the X server reach it under the pointer; Wine makes no window that does
# not fit the screen with its frame, and the Windows tests send their keys to the window in front.
# Usage: under_xvfb.sh WIDTH HEIGHT PROGRAM [ARGS...]
set -euo pipefail
here=$(dirname "$0")
source "$here/../e2e/xvfb_session.sh"
start_xvfb "$1" "$2"
shift 2
runtime=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$runtime"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$runtime"
"$@"
