#!/usr/bin/env bash
# Programs written against the previous release still build and behave the
# same: the examples as that release had them, taken from git history, are
# built against the engine as it is now (its development files installed
# into a temporary prefix, as the consumer check installs them) and run
# with the checks of what they draw that they passed then (the release's own
# tests/examples/check_example.sh, in its mode for checking a build: the
# first frames and quitting). An example that no longer compiles, or draws
# differently, fails here. The release's checks of how the examples answer
# input stay out: some catch a scrolling view between two screenshots, which
# a busy machine can miss, and history cannot be mended; today's examples
# check the same input paths. Each example gets the data folder the engine
# installs for it today.
# Usage: previous_examples.sh <build folder> <source folder> [release commit]
set -uo pipefail
build="$(cd "${1:?usage: previous_examples.sh <build folder> <source folder>}" && pwd)"
source_dir="$(cd "${2:?source folder}" && pwd)"
# The last release's examples.
release="${3:-8908efa}"
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-previous.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Runs side by side, each on a virtual display of its own.
parallel=4
build_jobs="$(nproc)"

# A shallow clone lacks the release: that is a failure to check, not a pass.
if ! git -C "$source_dir" cat-file -e "$release^{commit}" 2>/dev/null; then
  echo "FAILED: commit $release (the previous release) is not in the git history of" \
    "$source_dir (a shallow clone, or no git checkout?): fetch the full history to check" \
    "that its examples still build and run"
  exit 1
fi
mkdir -p "$work/release"
git -C "$source_dir" archive "$release" examples tests/examples tests/e2e/lib |
  tar -x -C "$work/release" || {
  echo "FAILED: cannot take the examples of $release from git history"
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" --component dev >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/checks.sh"
docs="$work/prefix/share/doc/libkivo-dev"

examples=()
for example in "$work/release/examples"/*/; do
  [ -f "$example/main.cpp" ] || continue
  name="$(basename "$example")"
  examples+=("$name")
  # The pictures and sounds are made by the build, not kept in history.
  [ -d "$docs/examples/$name/data" ] && cp -a "$docs/examples/$name/data" "$example/data"
done
check "the release $release has examples" [ "${#examples[@]}" -gt 0 ]

# One project holds them all: one configure, one parallel build. The
# examples' own CMake files find the engine as another project's would.
project="$work/project"
mkdir -p "$project"
cat >"$project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(previous_examples LANGUAGES CXX)
find_package(KIVO REQUIRED)
foreach(example ${KIVO_EXAMPLES})
  add_subdirectory(${KIVO_EXAMPLES_DIR}/${example} ${example})
endforeach()
EOF
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
started=$SECONDS
# Unoptimised: the check is about compiling and behaving, not speed.
cmake -S "$project" -B "$project/build" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$work/prefix" \
  "-DKIVO_EXAMPLES=$(IFS=';'; echo "${examples[*]}")" \
  "-DKIVO_EXAMPLES_DIR=$work/release/examples" "${launcher[@]}" >"$work/configure.log" 2>&1
configured=$?
check "the examples of $release configure against the installed engine" [ "$configured" = 0 ]
[ "$configured" = 0 ] || cat "$work/configure.log"
# -k: one example that does not compile leaves the others to be built and run.
[ "$configured" = 0 ] && cmake --build "$project/build" --parallel "$build_jobs" -- -k >"$work/build.log" 2>&1
build_seconds=$((SECONDS - started))

throttle() {
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n
  done
}
# run_example <name> <program>: the release's check of the example, its
# output in <name>.run and its status in <name>.status.
run_example() {
  KIVO_EXAMPLE_CHECKS=start bash "$work/release/tests/examples/check_example.sh" "$2" "$1" \
    >"$work/$1.run" 2>&1
  echo $? >"$work/$1.status"
}
started=$SECONDS
for example in "${examples[@]}"; do
  program="$project/build/$example/$example"
  [ -x "$program" ] || continue
  throttle
  run_example "$example" "$program" &
done
wait
run_seconds=$((SECONDS - started))

for example in "${examples[@]}"; do
  check_prefix="$example of $release: "
  if [ ! -x "$project/build/$example/$example" ]; then
    check "builds against the installed engine" false
    grep -B2 -A12 "/$example/main.cpp" "$work/build.log" | head -n 60
    continue
  fi
  status="$(cat "$work/$example.status" 2>/dev/null)"
  check "runs and draws as it did" [ "$status" = 0 ]
  [ "$status" = 0 ] || grep -v '^ok: ' "$work/$example.run" | tail -n 30
done
check_prefix=""

echo "building the examples of $release took ${build_seconds} s, running them ${run_seconds} s"
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
