# Shared by the end-to-end tests that need a sound device that keeps real time: a private
# PulseAudio daemon of the test's user, with its own runtime folder, whose only sink is a null
# sink (so that unloading it removes the device rather than moving the game to another sink).
# Call start_pulse FOLDER; sets PULSE_SERVER and pulse_sink_module, stopped on stop_pulse.
start_pulse() {
  local folder=$1
  mkdir -p "$folder/run" "$folder/home"
  export PULSE_SERVER="unix:$folder/run/native"
  HOME="$folder/home" XDG_RUNTIME_DIR="$folder/run" PULSE_RUNTIME_PATH="$folder/run/pulse" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    -L "module-native-protocol-unix socket=$folder/run/native auth-anonymous=1" \
    -L "module-null-sink sink_name=only" >"$folder/pulse.log" 2>&1 &
  PULSE_PID=$!
  wait_for 20 pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start"; return 1; }
  pulse_sink_module=$(pactl list short modules | awk '$2 == "module-null-sink" {print $1}')
}

# The null sink unloaded, and loaded again.
remove_sink() { pactl unload-module "$pulse_sink_module"; }
restore_sink() { pulse_sink_module=$(pactl load-module module-null-sink sink_name=only); }

stop_pulse() { [ -n "${PULSE_PID:-}" ] && kill "$PULSE_PID" 2>/dev/null || true; }
