#!/usr/bin/env bash
# Builds an example for the browser the way a game's programmer does with
# libkivo-dev installed: the web folder the package carries
# (/usr/share/kivo/web, staged by scripts/web.sh into build/web-kit) is put
# into a temporary root as the package installs it, the example's own
# CMake project (as the package's documentation has it: main.cpp,
# CMakeLists.txt and its data folder) is copied there too, and configured
# with nothing but the toolchain file. kivo_copy_data puts the data folder
# into the page; the page is then checked in headless chromium. Anything the
# installed folder lacks, or a path into the build tree it still names,
# fails here.
# Usage: web.sh <kit folder> <source folder> <examples data folder>
set -uo pipefail
kit="$(cd "${1:?usage: web.sh <kit folder> <source folder> <examples data folder>}" && pwd)"
source_dir="$(cd "${2:?source folder}" && pwd)"
examples_data="$(cd "${3:?examples data folder}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/checks.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-web-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
example=first_sprite

installed="$work/root/usr/share/kivo/web"
mkdir -p "$(dirname "$installed")"
cp -a "$kit" "$installed"
# The engine's own files in the web compiler's library folder, as its build puts them.
for file in Toolchain.cmake KIVOWeb.cmake make_page.sh index.html.in \
  lib/wasm32-emscripten/libkivo.a lib/wasm32-emscripten/cmake/KIVO/KIVOConfig.cmake \
  lib/wasm32-emscripten/cmake/KIVO/KIVOData.cmake include/kivo/Engine/Game.h \
  lib/libSDL2.a lib/libSDL2_mixer.a lib/libfreetype.a lib/libharfbuzz.a lib/libfribidi.a \
  lib/libunistring.a lib/libphysfs.a lib/libtinyxml2.a lib/libzstd.a lib/libz.a; do
  check "installed: $file" [ -s "$installed/$file" ]
done

app="$work/$example"
cp -r "$source_dir/examples/$example" "$app"
cp -r "$examples_data/$example/data" "$app/data"
started=$SECONDS
{
  cmake -S "$app" -B "$app/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$installed/Toolchain.cmake" && cmake --build "$app/build-web"
} >"$work/build.log" 2>&1
built=$?
check "$example builds for the web from the installed folder" [ $built -eq 0 ]
[ $built -eq 0 ] || tail -n 20 "$work/build.log" | sed 's/^/  | /'
echo "     configured and built in $((SECONDS - started)) s"
page="$app/build-web/web/$example"
check "the page, its program and its preloaded data" \
  test -s "$page/index.html" -a -s "$page/$example.wasm" -a -s "$page/data.data"
# The build found the engine and its libraries in the installed folder only.
check "nothing found in the engine's build tree" \
  bash -c "! grep -qF '$source_dir/build' '$app/build-web/CMakeCache.txt'"

if [ $built -eq 0 ]; then
  python3 "$source_dir/tests/web/check_pages.py" "$app/build-web/web" - "$work/shots" "$example" \
    >"$work/check.log" 2>&1
  checked=$?
  sed 's/^/  | /' "$work/check.log"
  check "the page runs in the browser" [ $checked -eq 0 ]
fi
[ "$failures" -eq 0 ] && echo "web package: all checks passed" || echo "web package: $failures failed"
[ "$failures" -eq 0 ]
