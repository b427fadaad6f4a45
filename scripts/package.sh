#!/usr/bin/env bash
# Builds the Debian packages: kivo (the game, its data, menu entry and icon)
# and libkivo-dev (the engine's headers, library, CMake and pkg-config
# files, the API reference doxygen makes from the headers, and the engine
# built for the web with its libraries and toolchain file), from a release
# build of their own and the web kit (scripts/web.sh kit), into build/packages.
# Usage: scripts/package.sh [extra cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/deps.sh

mkdir -p build
scripts/web.sh kit >build/package.web.log 2>&1 || { tail -n 30 build/package.web.log; exit 1; }
scripts/build.sh build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKIVO_BUILD_TESTS=OFF -DKIVO_BUILD_EXAMPLES=OFF -DKIVO_WEB_KIT="$root/build/web-kit" "$@"
rm -rf build/packages
cpack --config build/package/CPackConfig.cmake -B build/packages >build/package.cpack.log 2>&1 ||
  { cat build/package.cpack.log; exit 1; }
rm -rf build/packages/_CPack_Packages
for deb in build/packages/*.deb; do
  echo "$deb: $(du -k "$deb" | cut -f1) KiB"
done
if command -v lintian >/dev/null; then
  lintian --fail-on error build/packages/*.deb
fi
