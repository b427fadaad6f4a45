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
python3 "$root/tests/web/check_pages.py" "$root/build/web" "$root/build/web-host/bin/data" \
  "$root/build/web-shots" "$@"
