#!/usr/bin/env bash
# Installs the Debian packages named, by default what the build, the game and the tests need,
# when they are missing. Safe to run again: packages already present are left alone. Other
# stages name their own packages: scripts/build-windows.sh installs its toolchain through it.
# With --also, the packages named are installed beside the default ones, in the same apt-get
# call: test.sh adds the packages of the stages it runs so that a fresh machine installs once.
# Usage: deps.sh [PACKAGE...] | deps.sh --also [PACKAGE...]
set -euo pipefail

also=0
if [ "${1:-}" = --also ]; then also=1; shift; fi
packages=("$@")
if [ ${#packages[@]} -eq 0 ] || [ "$also" -eq 1 ]; then
  packages+=(
    build-essential cmake pkg-config git
    libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libmpg123-dev libsqlite3-dev sqlite3
    libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
    googletest libgtest-dev libgmock-dev libbenchmark-dev liblz4-dev
    clang libclang-rt-dev
    g++-aarch64-linux-gnu
    xvfb xdotool x11-utils x11-apps libxtst-dev imagemagick sox lame python3 ccache
    dpkg-dev lintian desktop-file-utils appstream mmdebstrap man-db
    openbox pulseaudio pulseaudio-utils
    postgresql libpq-dev libsodium-dev libcpp-httplib-dev nlohmann-json3-dev chromium
    libcurl4-openssl-dev openssl
  )
fi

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
# A package of another architecture (NAME:ARCH) needs its architecture added first.
for p in "${missing[@]}"; do
  arch=${p#*:}
  [ "$arch" != "$p" ] || continue
  dpkg --print-foreign-architectures | grep -qx "$arch" || "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
done
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
