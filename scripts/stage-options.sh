# Sourced by the stage scripts (build-windows.sh, build-arm64.sh, build-deb.sh) before they do
# anything: answers --packages (the Debian packages the script lists in `packages`, one a line,
# for test.sh to install in one go with the rest) and --help (the script's head comment down to
# its Usage line), and ends the script after either.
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
