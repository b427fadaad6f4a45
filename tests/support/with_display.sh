#!/usr/bin/env bash
# Runs a test program that opens windows and moves the mouse pointer: on the
# display ctest hands it (`ctest --resource-spec-file`, as scripts/test.sh
# runs the suite, with one virtual display per core), or else on $DISPLAY
# while holding a lock on it, so that such tests take turns on a display
# they share.
if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" ]; then
  # "id:<display number>,slots:1"
  number="${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}"
  export DISPLAY=":${number%%,*}"
  exec "$@"
fi
[ -n "${DISPLAY:-}" ] || exec "$@"
exec flock "${TMPDIR:-/tmp}/kivo-display-${DISPLAY//[^0-9A-Za-z.]/_}.lock" "$@"
