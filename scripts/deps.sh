#!/usr/bin/env bash
# Installs what the build, the game and the tests need, when it is missing.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  googletest libgtest-dev libgmock-dev libbenchmark-dev liblz4-dev
  clang libclang-rt-dev
  g++-aarch64-linux-gnu
  xvfb xdotool x11-utils x11-apps libxtst-dev imagemagick sox python3 ccache
  dpkg-dev lintian desktop-file-utils appstream mmdebstrap man-db
  openbox pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
