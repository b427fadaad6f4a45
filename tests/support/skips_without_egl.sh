#!/usr/bin/env bash
# skips_without_egl.sh PROGRAM TEST: runs one test of a headless test program
# twice with no display: as it is, where it passes (or, on a machine without
# EGL, is skipped), and with an EGL library that cannot load ahead of the
# system's, where it must be skipped with the renderer's line as the reason,
# neither run nor failed.
set -u
program="$1"
test_name="$2"
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT
# An empty file where the loader looks first: dlopen finds it and gives up.
: >"$fake/libEGL.so.1"

run() {
  env -u DISPLAY -u WAYLAND_DISPLAY KIVO_HEADLESS=1 "$@" "$program" --gtest_filter="$test_name" 2>&1
}
fail() {
  echo "$1"
  printf '%s\n' "$2" | tail -n 20
  exit 1
}

as_it_is="$(run)" || fail "$test_name failed with EGL as it is" "$as_it_is"
grep -qF "[       OK ] $test_name" <<<"$as_it_is" ||
  grep -qF "[  SKIPPED ] $test_name" <<<"$as_it_is" ||
  fail "$test_name did not run with EGL as it is" "$as_it_is"

without="$(run LD_LIBRARY_PATH="$fake${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}")" ||
  fail "$test_name failed instead of being skipped without EGL" "$without"
grep -qF "[  SKIPPED ] $test_name" <<<"$without" || fail "$test_name was not skipped without EGL" "$without"
reason="KIVO RENDERER error: headless: cannot load EGL ($fake/libEGL.so.1: file too short)"
grep -qxF "$reason" <<<"$without" || fail "the skip does not give the renderer's line" "$without"
if grep -qF "[       OK ] $test_name" <<<"$without"; then
  fail "$test_name ran without EGL" "$without"
fi
echo "skipped without EGL: $reason"
