#!/usr/bin/env bash
# Builds examples the way another project would: installs the engine's
# development files into a temporary prefix, copies the first-sprite and
# sound examples from the installed documentation folder, builds each out of
# tree once as a CMake project with find_package(KIVO) and once with
# `pkg-config --cflags --libs kivo`, and runs the builds. The CMake builds
# get their data folder from kivo_copy_data, at build and at install time.
# A header missing from the install set, an example or guide not installed,
# or a dependency the installed files do not name fails here.
# Usage: consumer.sh <build folder> <source folder>
set -euo pipefail
build="$(cd "${1:?usage: consumer.sh <build folder> <source folder>}" && pwd)"
source_dir="$(cd "${2:?source folder}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-consumer.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" --component dev >"$work/install.log"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/checks.sh"
docs="$work/prefix/share/doc/libkivo-dev"
check "the guide is installed" [ -s "$docs/engine.md" ]
for example in "$source_dir"/examples/*/; do
  name="$(basename "$example")"
  check "example $name installed" [ -s "$docs/examples/$name/main.cpp" ]
  check "example $name's CMake project installed" [ -s "$docs/examples/$name/CMakeLists.txt" ]
done
examples=(first_sprite sound)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
pc_dir="$(dirname "$(find "$work/prefix" -name kivo.pc)")"
for example in "${examples[@]}"; do
  # A copy of the installed example, far from the engine's source tree, with
  # the game's data folder beside its CMakeLists.txt.
  app="$work/$example"
  cp -r "$docs/examples/$example" "$app"
  cp -a "$build/bin/data" "$app/data"

  echo "== $example: find_package(KIVO) =="
  # Unoptimised: the test is about finding and linking, not speed.
  cmake -S "$app" -B "$app/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_INSTALL_PREFIX="$app/installed" "${launcher[@]}" >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
  cmake --build "$app/cmake-build" --parallel 2
  check "$example: the build put the data beside the program" \
    cmp "$build/bin/data/UI/HealthBar.png" "$app/cmake-build/data/UI/HealthBar.png"
  cmake --install "$app/cmake-build" >"$work/app-install.log"
  check "$example: the install put the data beside the installed program" \
    cmp "$build/bin/data/Audio/Coin.mp3" "$app/installed/bin/data/Audio/Coin.mp3"
  # Changed data is copied again although the program is up to date.
  echo changed >"$app/data/new.txt"
  cmake --build "$app/cmake-build" --parallel 2 >/dev/null
  check "$example: changed data is copied on the next build" [ -f "$app/cmake-build/data/new.txt" ]
  rm "$app/data/new.txt" "$app/cmake-build/data/new.txt"

  echo "== $example: pkg-config kivo =="
  mkdir -p "$app/pc-build"
  # shellcheck disable=SC2046 # the flags are meant to split
  c++ -std=c++17 -o "$app/pc-build/$example" "$app/main.cpp" \
    $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs kivo)
  # The file system mounts the data folder beside the program.
  cp -a "$build/bin/data" "$app/pc-build/data"
done

for example in "${examples[@]}"; do
  for kind in cmake pc; do
    echo "== running $example, the $kind build =="
    bash "$here/../examples/check_example.sh" "$work/$example/$kind-build/$example" "$example" ||
      failures=$((failures + 1))
  done
done
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
