#!/usr/bin/env bash
# The suite's browser stage, after scripts/web.sh has built the pages and the
# web kit: checks every page in headless chromium (tests/web/check_pages.py),
# builds a game of its own and an example against the kit as libkivo-dev
# installs it (tests/package/web.sh), and runs the bunny test in the browser
# (tests/web/check_bench.py; KIVO_WEB_BENCH=0 leaves it out). Every part runs
# even when one before it failed; the last line sums them up, and the exit
# status is non-zero when any failed.
#   scripts/web-test.sh [page ...]    only these pages' checks
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fail() {
  echo "web-test: $*" >&2
  exit 1
}
for tool in emcc chromium python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/deps.sh installs the web tool chain"
done
web="$root/build/web" kit="$root/build/web-kit" host_data="$root/build/web-host"
[ -f "$web/game/index.html" ] && [ -f "$kit/Toolchain.cmake" ] ||
  fail "no pages in build/web or no kit in build/web-kit: scripts/web.sh builds them"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

passed=() failed=()
# part <name> <command...>: runs one part, its output shown, and keeps its outcome.
part() {
  local name="$1" started=$SECONDS
  shift
  echo "== $name =="
  if "$@"; then
    passed+=("$name")
  else
    failed+=("$name")
  fi
  echo "   ($name: $((SECONDS - started)) s)"
}

# A game of its own, built as the guide shows: its CMake project and the
# toolchain file of the kit, nothing else.
own_game() {
  local own="$root/build/web-window-calls"
  rm -rf "$own"
  {
    cmake -S "$root/tests/web/window_calls" -B "$own" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$kit/Toolchain.cmake" &&
      cmake --build "$own" &&
      "$kit/make_page.sh" "$own/window_calls.js" - "$web/window_calls" "KIVO: window calls" &&
      "$kit/make_page.sh" "$own/browser_calls.js" "$root/tests/web/window_calls/data" \
        "$web/browser_calls" "KIVO: browser calls"
  } >"$own.log" 2>&1 || { tail -20 "$own.log"; return 1; }
  echo "built $web/window_calls and $web/browser_calls against $kit"
}

part "a game of its own against the kit" own_game
part "pages in the browser" python3 "$root/tests/web/check_pages.py" "$web" "$host_data/bin/data" \
  "$root/build/web-shots" "$@"
if [ $# -eq 0 ]; then
  part "an example from the installed package" bash "$root/tests/package/web.sh" "$kit" "$root" \
    "$host_data/examples-data"
  if [ "${KIVO_WEB_BENCH:-1}" != 0 ]; then
    # A short run: that it measures; by hand, without --frames, for the figures.
    part "the bunny test in the browser" python3 "$root/tests/web/check_bench.py" "$web" --frames 2
  fi
fi

total=$((${#passed[@]} + ${#failed[@]}))
if [ ${#failed[@]} -eq 0 ]; then
  echo "web-test: all $total parts passed"
else
  echo "web-test: ${#failed[@]} of $total parts failed: ${failed[*]}"
  exit 1
fi
