#!/usr/bin/env bash
# Records the sessions that gametest_game, gametest_breakout and the
# determinism check replay, both at steady 60 frames a second:
#
# - the shipped game: floor_run (built with the suite, beside the game)
#   plays it headless with a scripted player: the main menu, the shop (a
#   card it cannot pay for, then back), the start countdown, the first floor
#   room by room to the staircase, and the next floor's first room. The
#   floors come from a fresh seed each run, so it tries until one run gets
#   there within the frame limit. Its golden frames go to game/golden-frames.
# - the breakout example: real X input on a virtual display (serve, move,
#   Escape), with KIVO_FRAME_RATE=60: the frames come at the real speed and
#   each one is recorded as exactly a 60th of a second.
#
# The old goldens are removed; then rebuild (CMake reads the frame lists)
# and regenerate them: KIVO_UPDATE_GOLDENS=1 ctest -L gametest
# Usage: tests/replays/record.sh <bin folder> [game|breakout]
set -uo pipefail
bin="$(cd "${1:?usage: record.sh <bin folder> [game|breakout]}" && pwd)"
only="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/xsession.sh"
source "$here/../e2e/lib/checks.sh"
kivo_private_session record

FRAME_LIMIT="${KIVO_FLOOR_RUN_FRAMES:-4000}"
TRIES="${KIVO_FLOOR_RUN_TRIES:-20}"

record_game() {
  local try
  [ -x "$bin/floor_run" ] || { echo "no $bin/floor_run: build the suite first"; return 1; }
  for try in $(seq "$TRIES"); do
    (cd "$bin" && exec env -u DISPLAY -u WAYLAND_DISPLAY KIVO_SCREENSHOT_EVERY=1 \
      KIVO_SCREENSHOT_HASH=1 ./floor_run "$work/game.kivorec" "$work/game.frames" \
      "$FRAME_LIMIT") >"$work/game-$try.log" 2>&1
    local status=$?
    echo "game, run $try: $(grep -m1 '^floor_run: ' "$work/game-$try.log" || echo "status $status")"
    if [ "$status" = 0 ]; then
      # The unchanged game must replay the run to the very frames it drew.
      (cd "$bin" && exec env -u DISPLAY -u WAYLAND_DISPLAY KIVO_HEADLESS=1 \
        KIVO_REPLAY="$work/game.kivorec" KIVO_SCREENSHOT_EVERY=1 KIVO_SCREENSHOT_HASH=1 \
        ./KIVOGame) >"$work/game-replay.log" 2>&1
      local hashes='s/^KIVO RENDERER info: saveScreenshot: hash \([0-9a-f]*\) .*$/\1/p'
      sed -n "$hashes" "$work/game-$try.log" >"$work/game-run.hashes"
      sed -n "$hashes" "$work/game-replay.log" >"$work/game-replay.hashes"
      if [ ! -s "$work/game-run.hashes" ] || ! cmp -s "$work/game-run.hashes" "$work/game-replay.hashes"; then
        echo "the game's replay of run $try drew other frames than the run; nothing kept"
        return 1
      fi
      echo "game: the replay drew all $(wc -l <"$work/game-run.hashes") frames of the run"
      rm -f "$here/game/"frame-*.png
      cp "$work/game.kivorec" "$here/game/run.kivorec"
      {
        echo "# Frames of run.kivorec with a golden picture (written by record.sh);"
        echo "# the last frame, the next floor's first room, has one too."
        cat "$work/game.frames"
      } >"$here/game/golden-frames"
      grep -h "frames recorded" "$work/game-$try.log"
      return 0
    fi
  done
  echo "no run reached the next floor within $FRAME_LIMIT frames in $TRIES tries"
  return 1
}

# hold <key> <seconds>
hold() { kivo_keydown "$1"; sleep "$2"; kivo_keyup "$1"; }

# Waits for a window titled $1; sets KIVO_WID.
find_titled() {
  local _
  for _ in $(seq $((KIVO_WAIT * 10))); do
    KIVO_WID="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)"
    [ -n "$KIVO_WID" ] && break
    sleep 0.1
  done
  [ -n "$KIVO_WID" ] && xdotool windowfocus --sync "$KIVO_WID"
}

record_breakout() {
  (cd "$bin" && exec env KIVO_FRAME_RATE=60 KIVO_RECORD="$work/breakout.kivorec" \
    ./kivo_example_breakout) >"$work/breakout.log" 2>&1 &
  KIVO_PID=$!
  find_titled "KIVO breakout" || { cat "$work/breakout.log"; return 1; }
  sleep 1
  kivo_key space # serve
  hold Left 0.8
  hold Right 1.5
  sleep 1
  hold Left 1
  sleep 1
  kivo_key Escape
  kivo_wait_exit "$KIVO_WAIT"
  [ "$KIVO_STATUS" = 0 ] || { echo "breakout ended with status $KIVO_STATUS"; return 1; }
  local frames
  frames="$(sed -n 's/^KIVO RECORD info: run: .*: \([0-9]*\) frames recorded$/\1/p' "$work/breakout.log")"
  # The goldens name frames up to 300.
  [ "${frames:-0}" -gt 300 ] || { echo "breakout: only ${frames:-no} frames recorded"; return 1; }
  rm -f "$here/breakout/"frame-*.png
  cp "$work/breakout.kivorec" "$here/breakout/run.kivorec"
  {
    echo "# Frames of run.kivorec with a golden picture (written by record.sh);"
    echo "# the last frame has one too."
    echo "served 120"
    echo "playing 300"
  } >"$here/breakout/golden-frames"
  grep -h "frames recorded" "$work/breakout.log"
}

if [ -z "$only" ] || [ "$only" = game ]; then
  check "game: a run through the shop and the first floor recorded" record_game
fi
if [ -z "$only" ] || [ "$only" = breakout ]; then
  check "breakout: a session recorded" record_breakout
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; nothing is trusted"
  exit 1
fi
echo "now rebuild and run: KIVO_UPDATE_GOLDENS=1 ctest -L gametest"
