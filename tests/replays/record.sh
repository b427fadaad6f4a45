#!/usr/bin/env bash
# Records the sessions the game tests replay, with real X input on a virtual
# display: the shipped game (main menu, the shop, back, then the first room:
# walk and shoot, Escape) and the breakout example (serve, move, Escape).
# Run it again after a change that parts the game from its recordings, then
# regenerate the goldens: KIVO_UPDATE_GOLDENS=1 ctest -L gametest
# Usage: tests/replays/record.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: record.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/xsession.sh"
source "$here/../e2e/lib/checks.sh"
kivo_private_session record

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

(cd "$bin" && exec ./KIVOGame --record "$work/game.kivorec") >"$work/game.log" 2>&1 &
KIVO_PID=$!
kivo_find_window || { cat "$work/game.log"; exit 1; }
check "game: main menu" kivo_wait_for_menu "$bin/data" "$work/menu.png"
sleep 1
kivo_click 528 359        # the shop
sleep 2
xdotool mousemove --window "$KIVO_WID" 138 330
sleep 1
kivo_click 528 594        # back to the main menu
sleep 1.5
kivo_click 528 284        # play
check "game: first room after the countdown" kivo_wait_for_room "$bin/data/Rooms/NESW.png" \
  $((8 + KIVO_WAIT))
kivo_keydown Right
sleep 1
kivo_key space
kivo_keyup Right
hold Down 1
kivo_key space
hold Left 1
sleep 0.5
kivo_key Escape
kivo_wait_exit "$KIVO_WAIT"
check "game: quits with status 0" [ "$KIVO_STATUS" = 0 ]
cp "$work/game.kivorec" "$here/game/run.kivorec"

(cd "$bin" && exec env KIVO_RECORD="$work/breakout.kivorec" ./kivo_example_breakout) \
  >"$work/breakout.log" 2>&1 &
KIVO_PID=$!
find_titled "KIVO breakout" || { cat "$work/breakout.log"; exit 1; }
sleep 1
kivo_key space            # serve
hold Left 0.8
hold Right 1.5
sleep 1
kivo_key Escape
kivo_wait_exit "$KIVO_WAIT"
check "breakout: quits with status 0" [ "$KIVO_STATUS" = 0 ]
cp "$work/breakout.kivorec" "$here/breakout/run.kivorec"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; nothing is trusted"
  exit 1
fi
grep -h "frames recorded" "$work/game.log" "$work/breakout.log"
