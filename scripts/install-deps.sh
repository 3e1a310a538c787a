#!/usr/bin/env bash
# Installs every Debian package the game, its tests and benchmarks build on.
# Safe to run twice: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libfreetype-dev fonts-dejavu-core
  libepoxy-dev libglm-dev libbox2d-dev
  libcurl4-openssl-dev libssl-dev ca-certificates nlohmann-json3-dev libsqlite3-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libcpp-httplib-dev
  libbenchmark-dev libtweeny-dev
  libnotify-dev dbus dbus-daemon
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgles2
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
