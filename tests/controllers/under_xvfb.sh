#!/usr/bin/env bash
# Runs a test program of the real SDL host on a private Xvfb display whose screen the game's
# window fills, with a private lock folder and no sound device.
# Usage: under_xvfb.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(dirname "$0")
source "$here/../e2e/xvfb_session.sh"
start_xvfb 640 480
runtime=$(mktemp -d)
trap 'kill $XVFB_PID 2>/dev/null || true; rm -rf "$runtime"' EXIT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$runtime"
"$@"
