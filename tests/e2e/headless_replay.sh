#!/usr/bin/env bash
# Records a short run of the real game in a window (real X input: start from
# the main menu, walk and shoot in the first room, Escape), then replays it
# twice: once in a window, once headless with no display at all (DISPLAY
# unset, KIVO_HEADLESS=1). Both replays photograph the same frames
# (KIVO_SCREENSHOT_FRAMES) and the pictures must be the same, bit for bit.
# Prints the frames replayed and how fast each replay ran. Exits 77 (a skip)
# when this machine cannot open a headless context, with the game's line.
# Usage: headless_replay.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: headless_replay.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"
source "$here/lib/replays.sh"

kivo_private_session headless
data="$bin/data"
recording="$work/run.kivorec"
# replay <log> [env settings...]: replays the recording; sets KIVO_STATUS
# and replay_seconds.
replay() {
  local log="$1" start end
  shift
  start="$(date +%s.%N)"
  (cd "$bin" && exec env "$@" ./KIVOGame --replay "$recording") >"$log" 2>&1 &
  KIVO_PID=$!
  kivo_wait_exit $((60 + 4 * KIVO_WAIT))
  end="$(date +%s.%N)"
  replay_seconds="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
}

(cd "$bin" && exec ./KIVOGame --record "$recording") >"$work/record.log" 2>&1 &
KIVO_PID=$!
kivo_find_window || { cat "$work/record.log"; exit 1; }
check "record: main menu" kivo_wait_for_menu "$data" "$work/menu.png"
kivo_click 528 284
check "record: first room after the countdown" kivo_wait_for_room "$data/Rooms/NESW.png" \
  $((8 + KIVO_WAIT))
kivo_keydown Right
wait_frames 80
kivo_key space
kivo_keyup Right
kivo_keydown Down
check "record: the run goes on in the room" wait_frames 80
kivo_keyup Down
kivo_key Escape
kivo_wait_exit "$KIVO_WAIT"
check "record: the game quits with status 0" [ "$KIVO_STATUS" = 0 ]
frames="$(sed -n 's/^KIVO RECORD info: run: .*: \([0-9]*\) frames recorded$/\1/p' "$work/record.log")"
check "record: the log counts the frames recorded" at_least "${frames:-0}" 100
frames="${frames:-0}"
# Frames photographed: one in every 40, and the last.
list=""
for ((f = 40; f < frames; f += 40)); do list+="$f,"; done
export KIVO_SCREENSHOT_FRAMES="${list}${frames}"

replay "$work/headless.log" -u DISPLAY -u WAYLAND_DISPLAY KIVO_HEADLESS=1
headless_seconds="$replay_seconds"
headless_status="$KIVO_STATUS"
if [ "$headless_status" != 0 ] && grep -q "^KIVO RENDERER error: headless: " "$work/headless.log"; then
  echo "SKIPPED: $(grep -m1 "^KIVO RENDERER error: headless: " "$work/headless.log")"
  exit 77
fi
check "headless replay: ends by itself with status 0" [ "$headless_status" = 0 ]
check "headless replay: no error line" bash -c "! grep -E '^KIVO [A-Z]+ error' '$work/headless.log'"
check "headless replay: the recording ends after frame $frames" \
  grep -q "^KIVO REPLAY info: beginFrame: .*: replay finished: the recording ends after frame ${frames}$" \
  "$work/headless.log"
headless_shots="$(collect_shots "$work/headless.log" "$work/headless")"

replay "$work/window.log"
window_seconds="$replay_seconds"
check "window replay: ends by itself with status 0" [ "$KIVO_STATUS" = 0 ]
window_shots="$(collect_shots "$work/window.log" "$work/window")"
wanted=$(($(tr -cd , <<<"$KIVO_SCREENSHOT_FRAMES" | wc -c) + 1))
check "both replays photographed the $wanted frames asked" \
  bash -c "[ '${window_shots:-0}' = $wanted ] && [ '${headless_shots:-0}' = $wanted ]"

different=""
for ((i = 1; i <= ${window_shots:-0}; i++)); do
  cmp -s "$work/window/$i.png" "$work/headless/$i.png" || different+=" shot $i"
done
check "every frame photographed headless is the window's, byte for byte${different}" [ -z "$different" ]
check "the last frame photographed shows the first room" kivo_shows "$work/headless/${headless_shots:-0}.png" \
  700 60 "$data/Rooms/NESW.png" 700 60

awk -v n="$frames" -v w="$window_seconds" -v h="$headless_seconds" 'BEGIN {
  printf "  %d frames replayed: window %.2f s (%.0f frames/s), headless %.2f s (%.0f frames/s), start-ups included\n", n, w, n / w, h, n / h
}'

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; files in $work"
  trap - EXIT
  kivo_stop_xvfb
  exit 1
fi
echo "all checks passed"
