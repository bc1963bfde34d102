# Sourced by the stage scripts (build-windows.sh, build-arm64.sh, build-deb.sh) before they do
# anything: answers --packages (the Debian packages the script lists in `packages`, one a line,
# for test.sh to install in one go with the rest) and --help (the script's head comment down to
# its Usage line), and ends the script after either. Otherwise it gives the script what they all
# use: the game's version, stage (a step's heading with the seconds since the start) and
# side_by_side for the commands that mostly wait.
case "${1:-}" in
  --packages)
    [ -z "${packages+set}" ] || printf '%s\n' "${packages[@]}"
    exit 0
    ;;
  --help | -h)
    sed -n '2,/^# Usage/{s/^# \{0,1\}//;p}' "$0"
    exit 0
    ;;
esac

version=$(sed -n 's/^project(Lumaroc VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
stage_name=${0##*/}
stage_name=${stage_name#build-}
stage_name=${stage_name%.sh}
started=$SECONDS
stage() { echo "== $stage_name: $1 (at $((SECONDS - started)) s)"; }

# Commands that mostly wait (real-time plays, downloads) run side by side, each with its output
# in a file of its own: `side_by_side NAME COMMAND...` starts one in the background,
# `side_by_side_wait` waits for every one started, then prints each one's output under its name,
# in the order they were started, with its time; it fails when any of them failed. Each command
# must keep to its own display, folders and Wine prefix.
side_by_side_names=()
side_by_side_pids=()
side_by_side_dir=""
side_by_side() {
  local name=$1
  shift
  if [ -z "$side_by_side_dir" ]; then
    side_by_side_dir=$(mktemp -d "${TMPDIR:-/tmp}/lumaroc-$stage_name.XXXXXX")
  fi
  local log="$side_by_side_dir/${#side_by_side_names[@]}"
  (
    begun=$SECONDS
    status=0
    "$@" >"$log.out" 2>&1 </dev/null || status=$?
    echo "$status $((SECONDS - begun))" >"$log.end"
    exit "$status"
  ) &
  side_by_side_names+=("$name")
  side_by_side_pids+=($!)
  echo "== $stage_name: started, side by side: $name (at $((SECONDS - started)) s)"
}

side_by_side_wait() {
  local i failed=()
  for i in "${!side_by_side_pids[@]}"; do wait "${side_by_side_pids[i]}" || true; done
  for i in "${!side_by_side_names[@]}"; do
    local log="$side_by_side_dir/$i" status=1 took="?"
    [ -f "$log.end" ] && read -r status took <"$log.end"
    echo "== $stage_name: ${side_by_side_names[i]}: $([ "$status" -eq 0 ] && echo passed || echo "FAILED ($status)") in $took s"
    cat "$log.out"
    [ "$status" -eq 0 ] || failed+=("${side_by_side_names[i]}")
  done
  rm -rf "$side_by_side_dir"
  side_by_side_names=() side_by_side_pids=() side_by_side_dir=""
  if [ ${#failed[@]} -gt 0 ]; then
    echo "== $stage_name: failed: ${failed[*]}"
    return 1
  fi
}
