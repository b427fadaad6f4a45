#!/usr/bin/env bash
# The suite's browser stage: builds every web page (scripts/web.sh; the C
# libraries come from its cache in build/web-deps) and checks the pages in
# headless chromium. Runs beside the other stages: it uses its own build
# folders (build/web-host, build/web-cmake, build/web) and KIVO_WEB_JOBS cores.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for tool in emcc chromium; do
  if ! command -v "$tool" > /dev/null; then
    echo "web-test: $tool is missing: scripts/deps.sh installs the web tool chain" >&2
    exit 1
  fi
done
"$root/scripts/web.sh" > "$root/build/web.log" 2>&1 || { tail -20 "$root/build/web.log"; exit 1; }
grep '^web: page' "$root/build/web.log"
# A game of its own, built as the guide shows: its CMake project against the
# engine's web install.
install="$root/build/web-install" own="$root/build/web-window-calls"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
{
  cmake --install "$root/build/web-cmake" --prefix "$install" --component dev &&
    cmake -S "$root/tests/web/window_calls" -B "$own" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/web/Toolchain.cmake" \
      -DKIVO_WEB_DEPS="$root/build/web-deps/prefix" -DCMAKE_FIND_ROOT_PATH="$install" &&
    cmake --build "$own" &&
    "$root/cmake/web/make_page.sh" "$own/window_calls.js" - "$root/build/web/window_calls" \
      "KIVO: window calls" &&
    "$root/cmake/web/make_page.sh" "$own/browser_calls.js" "$root/tests/web/window_calls/data" \
      "$root/build/web/browser_calls" "KIVO: browser calls"
} > "$root/build/web-window-calls.log" 2>&1 || { tail -20 "$root/build/web-window-calls.log"; exit 1; }
python3 "$root/tests/web/check_pages.py" "$root/build/web" "$root/build/web-host/bin/data" \
  "$root/build/web-shots" "$@"
