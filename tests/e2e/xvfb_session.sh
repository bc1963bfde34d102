# Shared by the end-to-end tests: a private Xvfb display for this test, closed on exit.
# Sets DISPLAY; call start_xvfb WIDTH HEIGHT.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # -noreset: the server does not start over when its last client goes, as it would between two
  # games a test starts one after the other; a game connecting just then would find no display.
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local display
  read -r -t 20 display <"$fifo" || { echo "Xvfb did not start"; return 1; }
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
}

# Polls until a command succeeds or the timeout (seconds) runs out.
wait_for() {
  local timeout=$1
  shift
  local deadline=$((SECONDS + timeout))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# The RGB of one pixel of a PNG as "R,G,B".
pixel_of() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# Finds the game's window, into $window.
find_window() {
  window=$(xdotool search --name '^Lumaroc$' 2>/dev/null | head -1)
  [ -n "$window" ]
}

# A screenshot of $window into the file $1.
shot() { import -window "$window" "$1" 2>/dev/null; }

# Whether $window now equals the capture $1 on every pixel; the screenshot stays in $work/now.png.
same_as() {
  shot "$work/now.png" || return 1
  [ "$(compare -metric AE "$work/now.png" "$1" null: 2>&1)" = "0" ]
}

# Key $1 down and up through XTEST to the focused window, as a keyboard's would go, held for $2
# seconds (by default 0.08).
press() {
  xdotool keydown "$1"
  sleep "${2:-0.08}"
  xdotool keyup "$1"
}

# The key script that takes lumaroc-sim from the title to song 3 on the song select, into the
# file $1: the way to_song_3 takes the real game.
write_select_keys() {
  printf '0 +ENTER\n85 -ENTER\n100 +DOWN\n102 -DOWN\n120 +DOWN\n122 -DOWN\n140 +DOWN\n142 -DOWN\n' >"$1"
}

# From the title at rest to song 3 on the song select of the focused game: Enter, then Down
# three times, each held $2 seconds (by default 0.08); true once $window equals the capture $1,
# lumaroc-sim's select screen after write_select_keys.
to_song_3() {
  xdotool keydown Return
  sleep 0.5
  xdotool keyup Return
  sleep 0.3
  for step in 1 2 3; do
    press Down "${2:-0.08}"
    sleep 0.4
  done
  wait_for 10 same_as "$1"
}

# On the song select: opens the level box on the song chosen and confirms level 1, which starts
# the play.
start_level_1() {
  press Return
  sleep 0.3
  press Return
}

# One round of a player striking through a play: the four arrows together, then Enter, which
# leaves the result screen once that takes it.
strike_play_keys() {
  xdotool keydown Up Down Left Right
  sleep 0.05
  xdotool keyup Up Down Left Right
  sleep 0.1
  xdotool keydown Return
  sleep 0.05
  xdotool keyup Return
  sleep 0.1
}

# Closes $window as a window manager's close button does, through the program $close_window, and
# waits for the game $player: the test fails unless the game ended with status 0.
close_and_expect_0() {
  "$close_window" "$window"
  local status=0
  wait "$player" || status=$?
  player=""
  [ "$status" -eq 0 ] || fail "closing the window ended the game with $status, not 0"
}

# Ends the test with a message headed by $test_name, and what the game told on standard error
# when $told names its file; the screenshot $last_shot goes to $screens/failed.png.
fail() {
  echo "$test_name: $*"
  [ -n "${told:-}" ] && [ -f "$told" ] && sed 's/^/  told: /' "$told"
  # The last screenshot, where the test keeps one and a folder for it.
  [ -n "${last_shot:-}" ] && [ -f "$last_shot" ] && [ -n "${screens:-}" ] &&
    cp "$last_shot" "$screens/failed.png"
  exit 1
}
