#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, the
# web tool chain included (emscripten, chromium, and the deb-src lines that
# let apt-get fetch the libraries' sources for the web build); does nothing
# when they are all present already.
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
  # The web build: the compiler, the browser the suite checks the pages in,
  # and apt-get source's unpacker.
  emscripten chromium dpkg-dev python3
)
# emcc runs its JavaScript optimiser with node: whatever node the machine
# has serves; only a machine without one gets Debian's.
command -v node >/dev/null || PACKAGES+=(nodejs)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web build compiles the C libraries from Debian's source packages:
# apt-get source needs deb-src lines for the machine's own suites.
if ! apt-get source --print-uris zlib1g-dev >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/kivo-web-src.sources
  suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  echo "Adding deb-src lines for $suite to $list"
  $SUDO tee "$list" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $SUDO apt-get update -qq
fi
