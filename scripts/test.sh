#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite twice: a normal
# build and one under AddressSanitizer + UndefinedBehaviorSanitizer; then a
# short run of every fuzzer (scripts/fuzz.sh), built in the sanitizer tree
# on the same libraries as its tests.
#
# The test stages leave cores idle (the end-to-end scripts wait for frames,
# the window tests wait for their displays), so the sanitizer build runs
# beside the normal tests at a lower priority. The web pages are built and
# checked in a browser (scripts/web.sh, scripts/web-test.sh) beside all of
# that, in folders of their own, also at a lower priority; KIVO_WEB=0 leaves
# them out (a quicker local run). Each stage's wall and processor time
# (user + system) is printed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/deps.sh

mkdir -p build/times
rm -f build/times/*
# A compiler cache kept in the build folder: the next run compiles only what
# changed (unless CCACHE_DIR names another cache). Sources keep their full
# paths (no CCACHE_BASEDIR here): Ninja compiles from the top of the build
# tree, and a path made relative to it would not lead a test from bin/ to the
# fixtures it finds beside its own source (__FILE__).
export CCACHE_DIR="${CCACHE_DIR:-$root/build/ccache}"
# The test programs precompile the test framework's header; the cache takes
# such files only with this sloppiness.
export CCACHE_SLOPPINESS="pch_defines,time_macros${CCACHE_SLOPPINESS:+,$CCACHE_SLOPPINESS}"
# Both trees compile each target's sources eight at a time (cmake/Unity.cmake):
# the headers they share are parsed once a batch, not once a file.
build_options=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DKIVO_TEST_PCH=ON
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8)

# timed <stage> <command...>: runs the command and keeps its times.
timed() {
  local stage="$1"
  shift
  /usr/bin/time -f "%e %U %S" -o "build/times/$stage" "$@"
}
# in_background <stage> <log> <command...>: the same, at a lower priority,
# with its output in <log> (shown when it fails); sets background_pid.
in_background() {
  local stage="$1" log="$2"
  shift 2
  (timed "$stage" nice -n 10 "$@" >"$log" 2>&1 || { cat "$log"; exit 1; }) &
  background_pid=$!
}

web=""
if [ "${KIVO_WEB:-1}" != 0 ]; then
  # The browser's pictures are compared with the desktop game's: the checks
  # wait for the release build to end (its times file is written either way).
  # Its pages are linked without the post-link optimiser (KIVO_WEB_LINK, see
  # scripts/web.sh): that pass was a third of the stage's processor time.
  in_background web build/web-stage.log env KIVO_WEB_LINK="${KIVO_WEB_LINK:--O1}" bash -c 'scripts/web.sh &&
    until [ -f "build/times/release build" ]; do sleep 1; done && scripts/web-test.sh'
  web=$background_pid
fi

# The tests need no debugger information: without it the same optimised
# code compiles in about a fifth less time. The test programs' own code is
# not optimised (KIVO_TEST_FLAGS): that halves their compile time and costs
# their run a tenth of that; what they check, the engine and the game, is
# built as it ships. The sanitizer build keeps line tables (-g1), all its
# reports need; clang, the fuzzers' compiler, builds it with the sanitizers,
# and with KIVO_FUZZ=ON the harnesses too, on the libraries the tests use.
# Those libraries are optimised (KIVO_LIBRARY_FLAGS) for the harnesses'
# pace, which makes the tests that spend their time in them faster by more
# than it costs; the tests themselves, most of what compiles, are not.
timed "release build" scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  -DKIVO_TEST_FLAGS=-O0 "${build_options[@]}"

# One virtual display per core, so that window tests run side by side
# (tests/support/with_display.sh); ctest hands them out. The first also
# serves everything that needs a display but has no lock on one.
source tests/e2e/lib/xsession.sh
displays=()
xvfb_pids=()
stop_displays() {
  local pid
  for pid in "${xvfb_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_displays EXIT
for _ in $(seq "$(nproc)"); do
  unset DISPLAY
  kivo_start_xvfb || exit 1
  displays+=("{\"id\": \"${DISPLAY#:}\", \"slots\": 1}")
  xvfb_pids+=("$KIVO_XVFB_PID")
  [ -n "${first_display:-}" ] || first_display="$DISPLAY"
done
export DISPLAY="$first_display"
resources="$root/build/displays.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": [%s]}]}\n' \
  "$(IFS=,; echo "${displays[*]}")" >"$resources"
source scripts/test-env.sh

status=0
in_background "sanitizer build" build/asan.build.log scripts/build.sh build/asan \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DKIVO_LIBRARY_FLAGS=-O2 \
  -DKIVO_SANITIZE=ON -DKIVO_FUZZ=ON -DKIVO_BUILD_ASSETS=OFF -DKIVO_BUILD_EXAMPLES=OFF \
  -DKIVO_BUILD_BENCHMARKS=OFF "${build_options[@]}"
asan_build=$background_pid
echo "== tests =="
timed "tests" ctest --test-dir build/release --output-on-failure --parallel "$(nproc)" \
  --resource-spec-file "$resources" || status=1
wait "$asan_build" || exit 1
# The sanitizer build reads the pictures and sounds generated by the first one,
# and the contact sheet drawn with them.
rm -rf build/asan/bin/data && cp -a build/release/bin/data build/asan/bin/data
cp build/release/assets-contact-sheet.png build/asan/
# The sanitizer pass starts its longest tests first, going by the times the
# same tests took in the normal pass (ctest keeps them in its Testing
# folder), so that no long one is left to run alone at the end.
mkdir -p build/asan/Testing/Temporary
cp build/release/Testing/Temporary/CTestCostData.txt build/asan/Testing/Temporary/ 2>/dev/null || true

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer =="
(
  # The software GL driver renders on the calling thread here: with its worker
  # threads alive at exit the leak checker's own tracer crashes now and then.
  export LP_NUM_THREADS=0
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Every program of this build, the real one the end-to-end scripts start
  # included, keeps the libraries it loaded mapped until it exits
  # (tests/leakcheck), so the GL driver's memory is seen as the driver's, and
  # any leak of ours fails the test or script that made it.
  #
  # The sanitizer's tracking of dynamic thread-local blocks guesses a block's
  # extent from its address; a block that happens to start 16 bytes into a
  # page is misread and the leak checker's tracer crashes at exit. Only the
  # libraries loaded at run time (the GL driver) have such blocks; the game's
  # and the engine's own thread-locals live in static TLS and are still scanned.
  export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
  timed "sanitizer tests" ctest --test-dir build/asan --output-on-failure --parallel "$(nproc)" \
    --resource-spec-file "$resources" --label-exclude 'examples|package|determinism'
) || status=1

echo "== fuzzing, 20 s per harness =="
timed "fuzzing" env KIVO_FUZZ_TREE="$root/build/asan" scripts/fuzz.sh 20 || status=1

if [ -n "$web" ]; then
  echo "== web pages =="
  if wait "$web"; then
    grep '^web: page' build/web-stage.log || true
  else
    status=1
  fi
fi

echo "== times (wall, user + system) =="
for stage in "release build" "sanitizer build" "tests" "sanitizer tests" fuzzing web; do
  [ -f "build/times/$stage" ] || continue
  # A failed command's times follow a line saying so.
  read -r wall user system < <(tail -n 1 "build/times/$stage")
  awk -v s="$stage" -v w="$wall" -v u="$user" -v y="$system" \
    'BEGIN {printf "%-16s %7.1f s wall %8.1f s CPU\n", s, w, u + y}'
done
exit $status
