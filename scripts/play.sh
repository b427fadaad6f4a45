#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/deps.sh
mkdir -p build
scripts/build.sh build/play -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF
cd build/play/bin
exec ./KIVOGame
