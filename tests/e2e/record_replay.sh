#!/usr/bin/env bash
# Records a short run of the real game driven by real X input (start from the
# main menu, the countdown, walking and shooting in the first room, Escape),
# replays the recording in a new process with no input at all, and compares
# the screenshots both runs took of the same frames (every 50th, through
# KIVO_SCREENSHOT_EVERY) pixel for pixel. The replay must end by itself at the
# end of the recording with status 0, and the frames compared must include
# several of the first room, where the crates lie where the recorded seed
# put them.
# Usage: record_replay.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: record_replay.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"
source "$here/lib/replays.sh"

kivo_private_session replay
data="$bin/data"
recording="$work/run.kivorec"
# The frames photographed in both runs.
shot_step=50
export KIVO_SCREENSHOT_EVERY=$shot_step
# The recorded run, played through the window.
record_start=$SECONDS
(cd "$bin" && exec ./KIVOGame --record "$recording") >"$work/record.log" 2>&1 &
KIVO_PID=$!
kivo_find_window || { cat "$work/record.log"; exit 1; }
check "record: main menu" kivo_wait_for_menu "$data" "$work/menu.png"
kivo_click 528 284
check "record: first room after the countdown" kivo_wait_for_room "$data/Rooms/NESW.png" \
  $((8 + KIVO_WAIT))
# Enough frames in the room for several screenshots while the player walks and shoots.
kivo_keydown Right
wait_frames $((2 * shot_step))
kivo_key space
kivo_keyup Right
kivo_keydown Down
wait_frames $((2 * shot_step))
kivo_key space
kivo_keyup Down
check "record: the run goes on in the room" wait_frames $((3 * shot_step))
kivo_key Escape
kivo_wait_exit "$KIVO_WAIT"
record_seconds=$((SECONDS - record_start))
check "record: the game quits with status 0" [ "$KIVO_STATUS" = 0 ]
recorded_frames="$(sed -n 's/^KIVO RECORD info: run: .*: \([0-9]*\) frames recorded$/\1/p' "$work/record.log")"
check "record: the log counts the frames recorded" at_least "${recorded_frames:-0}" 100
recorded_shots="$(collect_shots "$work/record.log" "$work/recorded")"

# The replay: no window input at all, not even focus. It ends by itself.
start=$SECONDS
(cd "$bin" && exec ./KIVOGame --replay "$recording") >"$work/replay.log" 2>&1 &
KIVO_PID=$!
kivo_wait_exit $((60 + 4 * KIVO_WAIT))
check "replay: ends by itself with status 0" [ "$KIVO_STATUS" = 0 ]
echo "  recorded ${recorded_frames:-?} frames in ${record_seconds} s; replayed them in $((SECONDS - start)) s (start-ups included)"
check "replay: the log says the recording ended after its last frame" \
  grep -q "^KIVO REPLAY info: beginFrame: .*: replay finished: the recording ends after frame ${recorded_frames:-x}$" \
  "$work/replay.log"
check "replay: no error line" bash -c "! grep -E '^KIVO [A-Z]+ error' '$work/replay.log'"
replayed_shots="$(collect_shots "$work/replay.log" "$work/replayed")"
check "replay: as many screenshots as the recorded run (${recorded_shots:-0})" \
  [ "${replayed_shots:-0}" = "${recorded_shots:-x}" ]

# Every frame photographed is the same, pixel for pixel.
different=""
for ((i = 1; i <= ${recorded_shots:-0}; i++)); do
  pixels="$(compare -metric AE "$work/recorded/$i.png" "$work/replayed/$i.png" null: 2>&1)"
  [ "$pixels" = 0 ] || different+=" shot $i ($pixels pixels)"
done
check "replay: every frame compared is the recorded one, bit for bit${different}" [ -z "$different" ]

# The comparison covered play, not only the menu: several frames photographed
# show the first room, the last among them, and the player moves between them.
in_room=0
first_in_room=""
for ((i = 1; i <= ${recorded_shots:-0}; i++)); do
  if kivo_shows "$work/recorded/$i.png" 700 60 "$data/Rooms/NESW.png" 700 60 2>/dev/null; then
    in_room=$((in_room + 1))
    [ -n "$first_in_room" ] || first_in_room=$i
  fi
done
check "frames compared in the first room: $in_room" at_least "$in_room" 5
last="$work/recorded/${recorded_shots:-0}.png"
check "the last frame compared shows the first room" kivo_shows "$last" 700 60 \
  "$data/Rooms/NESW.png" 700 60
check "the player moves between the frames compared in the room" \
  at_least "$(compare -metric AE "$work/recorded/${first_in_room:-1}.png" "$last" null: 2>&1 | sed 's/[^0-9].*//')" 100

# A recording from another game is refused with one line, and nothing runs.
printf 'KIVOREC\0\1\0\0050.1.0\7Another' >"$work/other.kivorec"
(cd "$bin" && exec ./KIVOGame --replay "$work/other.kivorec") >"$work/other.log" 2>&1
status=$?
check "another game's recording: the game does not start (status 1)" [ "$status" = 1 ]
check "another game's recording: one line names the file and the game" \
  [ "$(grep -c "^KIVO REPLAY error: replay: .*other.kivorec refused: recorded by the game \"Another\", not \"KIVO Game\"$" "$work/other.log")" = 1 ]

# The usage names both options; either without its file, or both at once, is a usage error.
(cd "$bin" && exec ./KIVOGame --help) >"$work/help.log" 2>&1
check "--help names --record FILE" grep -q -- "--record FILE" "$work/help.log"
check "--help names --replay FILE" grep -q -- "--replay FILE" "$work/help.log"
for arguments in "--record" "--replay" "--record a.kivorec --replay b.kivorec"; do
  # shellcheck disable=SC2086 # the words are the arguments
  (cd "$bin" && exec ./KIVOGame $arguments) >"$work/usage.log" 2>&1
  status=$?
  check "KIVOGame $arguments: status 2 with the usage" \
    bash -c "[ $status = 2 ] && grep -q '^Usage: KIVOGame' '$work/usage.log'"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; files in $work"
  trap - EXIT
  kivo_stop_xvfb
  exit 1
fi
echo "all checks passed"
