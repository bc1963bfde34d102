#!/usr/bin/env bash
# The Debian package installed as a player installs it: into a minimal Debian 12 made for the
# test from this machine's package source, with apt-get install ./lumaroc_*.deb, so that a
# dependency the package fails to name shows; then the installed game started from the player's
# home as installed_test.sh does (through chroot, on this machine's X server), and its tools and
# manual pages used there as installed_tools_test.sh does (man-db is installed after the package,
# so that it brings nothing the package fails to name).
# Usage: deb_install_test.sh DEB LUMAROC_SIM CLOSE_WINDOW SCREENSHOT_FOLDER
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
system="$work/system"
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The package source this machine installs from.
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 2>/dev/null |
  grep -v security | head -1)
mirror=${mirror:-http://deb.debian.org/debian/}
# The package goes in as the system is made, while it has its package lists and the network.
started=$SECONDS
mmdebstrap --quiet --mode=root --variant=apt \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./tmp/$(basename "$deb") >$work/apt.txt 2>&1 || { cat $work/apt.txt; exit 1; }" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q man-db >$work/apt.txt 2>&1 || { cat $work/apt.txt; exit 1; }" \
  bookworm "$system" "$mirror" >/dev/null ||
  { echo "deb install: apt-get could not install the package in a minimal Debian 12"; exit 1; }
echo "deb install: a minimal Debian 12 made and the package installed in $((SECONDS - started)) s"
chroot "$system" dpkg-query -W -f='${Status}\n' lumaroc | grep -qx 'install ok installed' ||
  { echo "deb install: lumaroc is not installed"; exit 1; }

mount_in() {  # FOLDER, bound at the same place in the system
  mkdir -p "$system$1"
  mount --bind "$1" "$system$1"
  mounted+=("$system$1")
}
mount -t proc proc "$system/proc" && mounted+=("$system/proc")
mount_in /dev
# The X server's sockets are this machine's: the game inside draws on the display outside.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
mount_in /tmp/.X11-unix
mkdir -p "$system/home/player" "$system/run/player"
cat >"$work/enter" <<ENTER
#!/bin/sh
# enter HOME GAME ARGUMENT...: the game started inside the system, in HOME, as a player would.
home=\$1
game=\$2
shift 2
exec chroot "$system" env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="\$home" \\
  XDG_RUNTIME_DIR=/run/player sh -c 'cd "\$HOME" && exec "\$0" "\$@"' "\$game" "\$@"
ENTER
chmod +x "$work/enter"
LUMAROC_ENTER="$work/enter" bash "$here/installed_test.sh" "$system/usr" "$2" "$3" "$4" \
  "$system/home/player"
bash "$here/installed_tools_test.sh" "$work/enter" "$system"
echo "deb install test passed"
