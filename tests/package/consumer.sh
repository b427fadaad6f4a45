#!/usr/bin/env bash
# Builds an example the way another project would: installs the engine's
# development files into a temporary prefix, then builds the first-sprite
# example out of tree, once as a CMake project with find_package(KIVO) and
# once with `pkg-config --cflags --libs kivo`, and runs both builds.
# A header missing from the install set or a dependency the installed files
# do not name fails here.
# Usage: consumer.sh <build folder> <source folder>
set -euo pipefail
build="$(cd "${1:?usage: consumer.sh <build folder> <source folder>}" && pwd)"
source_dir="$(cd "${2:?source folder}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-consumer.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" --component dev >"$work/install.log"
# A copy of the example, far from the engine's source tree.
cp -r "$source_dir/examples/first_sprite" "$work/app"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
echo "== find_package(KIVO) =="
# Unoptimised: the test is about finding and linking, not speed.
cmake -S "$work/app" -B "$work/cmake-build" \
  -DCMAKE_PREFIX_PATH="$work/prefix" "${launcher[@]}" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake-build" --parallel 2

echo "== pkg-config kivo =="
pc_dir="$(dirname "$(find "$work/prefix" -name kivo.pc)")"
mkdir -p "$work/pc-build"
# shellcheck disable=SC2046 # the flags are meant to split
c++ -o "$work/pc-build/first_sprite" "$work/app/main.cpp" \
  $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs kivo)

# The file system mounts the data folder beside the program.
cp -a "$build/bin/data" "$work/cmake-build/data"
cp -a "$build/bin/data" "$work/pc-build/data"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
status=0
echo "== running the find_package build =="
bash "$here/../examples/check_example.sh" "$work/cmake-build/first_sprite" first_sprite || status=1
echo "== running the pkg-config build =="
bash "$here/../examples/check_example.sh" "$work/pc-build/first_sprite" first_sprite || status=1
exit $status
