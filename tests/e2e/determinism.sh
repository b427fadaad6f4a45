#!/usr/bin/env bash
# Replays the committed sessions of the shipped game and of the breakout
# example (tests/replays/) three times each: twice headless with no display,
# once in a window on a virtual display. Every frame's pixels are hashed
# (KIVO_SCREENSHOT_EVERY=1, KIVO_SCREENSHOT_HASH=1) and the three runs must
# give the same hash for every frame, and the same log; the first differing
# frame is named. Exits 77 (a skip) where no headless context can open.
# Usage: determinism.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: determinism.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
replays="$here/../replays"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"
kivo_private_session determinism

# replay <program> <recording> <name> [env settings...]: the run's log in
# $work/<name>.log, its frame hashes (one a line, frame 1 first) in
# $work/<name>.hashes; sets KIVO_STATUS.
replay() {
  local program="$1" recording="$2" name="$3" start
  shift 3
  rm -rf "$HOME/.local"
  start=$SECONDS
  (cd "$bin" && exec env "$@" KIVO_REPLAY="$recording" KIVO_SCREENSHOT_EVERY=1 KIVO_SCREENSHOT_HASH=1 \
    "./$program") >"$work/$name.log" 2>&1 &
  KIVO_PID=$!
  kivo_wait_exit $((240 + 4 * KIVO_WAIT))
  sed -n 's/^KIVO RENDERER info: saveScreenshot: hash \([0-9a-f]*\) .*$/\1/p' "$work/$name.log" \
    >"$work/$name.hashes"
  echo "  $name: $(wc -l <"$work/$name.hashes") frames in $((SECONDS - start)) s"
}

# The game's own lines: the renderer's start-up and the hashes differ
# between a window and headless by design.
game_lines() {
  grep -v -e '^KIVO RENDERER info: saveScreenshot: hash ' -e '^KIVO RENDERER' "$1"
}

# first_difference <a> <b>: the first frame whose hash differs, or "".
first_difference() {
  cmp "$1" "$2" >/dev/null 2>&1 && return 0
  diff <(cat -n "$1") <(cat -n "$2") | sed -n 's/^< *\([0-9]*\).*/\1/p' | head -n1
}

session() {
  local program="$1" recording="$2" label="$3" frames first
  replay "$program" "$recording" "$label-headless-1" -u DISPLAY -u WAYLAND_DISPLAY KIVO_HEADLESS=1
  if [ "$KIVO_STATUS" != 0 ] && grep -q "^KIVO RENDERER error: headless: " "$work/$label-headless-1.log"; then
    echo "SKIPPED: $(grep -m1 "^KIVO RENDERER error: headless: " "$work/$label-headless-1.log")"
    exit 77
  fi
  check "$label: the first headless replay ends with status 0" [ "$KIVO_STATUS" = 0 ]
  replay "$program" "$recording" "$label-headless-2" -u DISPLAY -u WAYLAND_DISPLAY KIVO_HEADLESS=1
  check "$label: the second headless replay ends with status 0" [ "$KIVO_STATUS" = 0 ]
  replay "$program" "$recording" "$label-window"
  check "$label: the window replay ends with status 0" [ "$KIVO_STATUS" = 0 ]
  # The recording's length, as the replay's last line gives it
  # (the game asked for a frame past it, or quit on it).
  recorded="$(sed -n -e 's/^KIVO REPLAY info: beginFrame: .*: the recording ends after frame \([0-9]*\)$/\1/p' \
    -e "s/^KIVO REPLAY info: run: .*: the game ended on the recording's last frame, \([0-9]*\)$/\1/p" \
    "$work/$label-headless-1.log")"
  frames="$(wc -l <"$work/$label-headless-1.hashes")"
  check "$label: every frame of the recording hashed ($frames of ${recorded:-?})" \
    [ "$frames" = "${recorded:-none}" ]
  # Hashes that never change would prove nothing.
  check "$label: the frames differ among themselves" at_least "$(sort -u "$work/$label-headless-1.hashes" | wc -l)" 10
  for run in headless-2 window; do
    first="$(first_difference "$work/$label-headless-1.hashes" "$work/$label-$run.hashes")"
    check "$label: $run has every frame of headless-1${first:+ (first differing frame: $first)}" \
      [ -z "$first" ]
  done
  check "$label: the two headless logs are the same" \
    diff <(grep -v '^KIVO RENDERER info: saveScreenshot: hash ' "$work/$label-headless-1.log") \
    <(grep -v '^KIVO RENDERER info: saveScreenshot: hash ' "$work/$label-headless-2.log")
  check "$label: the window's log has the game's lines of headless" \
    diff <(game_lines "$work/$label-headless-1.log") <(game_lines "$work/$label-window.log")
}

session KIVOGame "$replays/game/run.kivorec" game
session kivo_example_breakout "$replays/breakout/run.kivorec" breakout

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; files in $work"
  trap - EXIT
  kivo_stop_xvfb
  exit 1
fi
echo "all checks passed"
