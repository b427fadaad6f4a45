#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; does
# nothing when they are all present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libglfw3-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri
  libegl-dev libegl1 libegl-mesa0
  libfreetype-dev libharfbuzz-dev libfribidi-dev libstb-dev libphysfs-dev libglm-dev
  libsdl2-dev libsdl2-mixer-dev libmp3lame-dev libvorbis-dev fonts-hermit
  nlohmann-json3-dev libtinyxml2-dev libzstd-dev
  libgtest-dev zlib1g-dev
  libunistring-dev
  fonts-dejavu-core fonts-lohit-deva
  xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils time
  clang-14 libclang-rt-14-dev
  file lintian ccache doxygen ninja-build
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
