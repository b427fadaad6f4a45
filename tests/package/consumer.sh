#!/usr/bin/env bash
# Builds the examples the way another project would: installs the engine's
# development files (what libkivo-dev holds) into a temporary prefix, copies
# every example from the installed documentation folder as the guide says,
# with no game data anywhere, builds each out of tree once as a CMake
# project with find_package(KIVO) and once with `pkg-config --cflags --libs
# kivo`, and runs every build on a virtual display. An example that reads
# files brings its own data folder; kivo_copy_data puts it beside the
# program at build and at install time. A header missing from the install
# set, an example, its data or the guide not installed, or a dependency the
# installed files do not name fails here.
# Usage: consumer.sh <build folder> <source folder>
set -uo pipefail
build="$(cd "${1:?usage: consumer.sh <build folder> <source folder>}" && pwd)"
source_dir="$(cd "${2:?source folder}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-consumer.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Builds and runs side by side, two at a time.
parallel=2

cmake --install "$build" --prefix "$work/prefix" --component dev >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/checks.sh"
docs="$work/prefix/share/doc/libkivo-dev"
check "the guide is installed" [ -s "$docs/engine.md" ]
examples=()
for example in "$source_dir"/examples/*/; do
  name="$(basename "$example")"
  examples+=("$name")
  check "example $name installed" [ -s "$docs/examples/$name/main.cpp" ]
  check "example $name's CMake project installed" [ -s "$docs/examples/$name/CMakeLists.txt" ]
done

launcher=()
compiler=(c++)
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  compiler=(ccache c++)
fi
pc_dir="$(dirname "$(find "$work/prefix" -name kivo.pc)")"

# throttle: waits until fewer than $parallel background jobs run.
throttle() {
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n
  done
}

# build_example <name>: both builds of a copy of the installed example, far
# from the engine's source tree; the outcome of each in <name>.cmake and
# <name>.pc, the output in <name>.log.
build_example() {
  local example="$1" app="$work/$1"
  cp -r "$docs/examples/$example" "$app"
  {
    echo "== $example: find_package(KIVO) =="
    # Unoptimised: the test is about finding and linking, not speed.
    cmake -S "$app" -B "$app/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_INSTALL_PREFIX="$app/installed" "${launcher[@]}" >"$app/configure.log" 2>&1 &&
      cmake --build "$app/cmake-build" &&
      cmake --install "$app/cmake-build" >/dev/null
    echo $? >"$work/$example.cmake"
    echo "== $example: pkg-config kivo =="
    mkdir -p "$app/pc-build"
    # shellcheck disable=SC2046 # the flags are meant to split
    "${compiler[@]}" -std=c++17 -o "$app/pc-build/$example" "$app/main.cpp" \
      $(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs kivo)
    echo $? >"$work/$example.pc"
    # The file system mounts the data folder beside the program.
    [ -d "$app/data" ] && cp -a "$app/data" "$app/pc-build/data"
  } >"$work/$example.log" 2>&1
}

started=$SECONDS
for example in "${examples[@]}"; do
  throttle
  build_example "$example" &
done
wait
build_seconds=$((SECONDS - started))

for example in "${examples[@]}"; do
  app="$work/$example"
  check_prefix="$example: "
  check "builds with CMake" [ "$(cat "$work/$example.cmake")" = 0 ]
  check "builds with pkg-config" [ "$(cat "$work/$example.pc")" = 0 ]
  grep -q "will find no data" "$app/configure.log" && cat "$app/configure.log"
  check "configures without a warning about its data" \
    bash -c "! grep -q 'will find no data' '$app/configure.log'"
  if [ -d "$app/data" ]; then
    check "the build put its data beside the program" diff -r "$app/data" "$app/cmake-build/data"
    check "the install put its data beside the installed program" \
      diff -r "$app/data" "$app/installed/bin/data"
  fi
  [ "$(cat "$work/$example.cmake")$(cat "$work/$example.pc")" = 00 ] || cat "$work/$example.log"
done
check_prefix=""
# A few small pictures and sounds, not the game's data: their bytes, not the disk
# blocks they fill (fifty small pictures fill a block each).
examples_data_kib="$(du -skc --apparent-size "$docs"/examples/*/data | tail -n 1 | cut -f1)"
check "the examples' data is small (${examples_data_kib} KiB)" at_most "$examples_data_kib" 512

# Changed data is copied again although the program is up to date.
app="$work/first_sprite"
echo changed >"$app/data/new.txt"
cmake --build "$app/cmake-build" >/dev/null
check "changed data is copied on the next build" [ -f "$app/cmake-build/data/new.txt" ]
rm "$app/data/new.txt" "$app/cmake-build/data/new.txt"

# A program given a data folder that does not exist builds all the same, and
# is told so when it is configured.
app="$work/no_data"
mkdir -p "$app"
cat >"$app/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(no_data LANGUAGES CXX)
find_package(KIVO REQUIRED)
add_executable(no_data main.cpp)
kivo_copy_data(no_data data)
EOF
echo 'int main() { return 0; }' >"$app/main.cpp"
cmake -S "$app" -B "$app/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_INSTALL_PREFIX="$app/installed" "${launcher[@]}" >"$app/configure.log" 2>&1
check "a missing data folder: configure warns" grep -q "will find no data" "$app/configure.log"
check "a missing data folder: the build succeeds" cmake --build "$app/build"
check "a missing data folder: the install succeeds" cmake --install "$app/build"

# run_example <name> <kind>: check_example.sh on one build, its output in a
# log and its status in a file of its own. What it draws at its start is
# checked, not how it answers input (the example tests do that), but for the
# sound example: its sounds play only when keys are pressed.
run_example() {
  local checks=start
  [ "$1" = sound ] && checks=all
  KIVO_EXAMPLE_CHECKS=$checks bash "$here/../examples/check_example.sh" "$work/$1/$2-build/$1" "$1" \
    >"$work/$1.$2.run" 2>&1
  echo $? >"$work/$1.$2.status"
}
started=$SECONDS
for example in "${examples[@]}"; do
  for kind in cmake pc; do
    [ -x "$work/$example/$kind-build/$example" ] || continue
    throttle
    run_example "$example" "$kind" &
  done
done
wait
run_seconds=$((SECONDS - started))
for example in "${examples[@]}"; do
  for kind in cmake pc; do
    echo "== running $example, the $kind build =="
    cat "$work/$example.$kind.run" 2>/dev/null
    check "$example: the $kind build runs" [ "$(cat "$work/$example.$kind.status" 2>/dev/null)" = 0 ]
  done
done

echo "building the examples took ${build_seconds} s, running them ${run_seconds} s"
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
