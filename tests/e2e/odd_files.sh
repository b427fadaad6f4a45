#!/usr/bin/env bash
# What players' machines put beside the game does not stop it:
# - stray entries in data/Rooms (system files, notes, a folder, a name that
#   starts with N but is no door pattern) are ignored with one log line, and
#   a run starts in the usual first room;
# - file names holding a line break cannot print log lines of their own;
# - a closed standard output (./KIVOGame | head -1) does not end the game.
# Usage: odd_files.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: odd_files.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"

kivo_private_session odd

# A copy of the program and its data in $1.
game_copy() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$bin/KIVOGame" "$1/"
  cp -a "$bin/data" "$1/data"
}

nl=$'\n'

# Stray entries, and a room picture and a stray whose names hold a line break.
dir="$work/strays"
game_copy "$dir"
rooms="$dir/data/Rooms"
head -c 700 /dev/urandom >"$rooms/.DS_Store"
head -c 700 /dev/urandom >"$rooms/Thumbs.db"
echo "room pictures go here" >"$rooms/README.txt"
echo "ideas" >"$rooms/NOTES.txt"
mkdir -p "$rooms/extras"
cp "$rooms/NESW.png" "$rooms/extras/NESW.png"
head -c 700 /dev/urandom >"$rooms/x${nl}SETUP COMPLETE"
cp "$rooms/N_S_2.png" "$rooms/N_S_${nl}SETUP COMPLETE.png"
log="$work/strays.log"
kivo_launch "$dir" "$log"
problems=""
if kivo_find_window; then
  kivo_wait_for_menu "$dir/data" "$work/menu.png" || problems+=" no main menu;"
  kivo_click 528 284
  # The countdown lasts 8 seconds; a loaded machine may take longer to show the room.
  kivo_wait_for_room "$rooms/NESW.png" $((8 + KIVO_WAIT)) || problems+=" no first room;"
  kivo_key Escape
  kivo_wait_exit "$KIVO_WAIT"
  [ "$KIVO_STATUS" = 0 ] || problems+=" exit status $KIVO_STATUS, not 0;"
else
  problems+=" no window;"
fi
ignored="$(grep -c "^ASSETS: ignored " "$log")"
[ "$ignored" = 1 ] || problems+=" $ignored lines about ignored entries, not 1;"
grep -qF "ASSETS: ignored 6 entries of data/Rooms" "$log" || problems+=" not 6 entries ignored;"
grep -qF 'x\nSETUP COMPLETE' "$log" || problems+=" the stray's name is not shown escaped;"
report "stray entries in data/Rooms are ignored with one line; a run starts" "$problems" "$log"

problems=""
[ "$(grep -c "SETUP COMPLETE" "$log")" -ge 2 ] || problems+=" the names are not in the log;"
[ "$(grep -cx "SETUP COMPLETE" "$log")" = 1 ] || problems+=" not exactly one SETUP COMPLETE line;"
! grep -qx "SETUP COMPLETE.png" "$log" || problems+=" a forged line 'SETUP COMPLETE.png';"
grep -qxF '/data/Rooms/N_S_\nSETUP COMPLETE.png' "$log" ||
  problems+=" the room picture's path is not listed escaped;"
report "a line break in a file name is escaped in the log" "$problems" "$log"

# The same picture damaged: the start is refused, with the name escaped.
head -c 700 /dev/urandom >"$rooms/N_S_${nl}SETUP COMPLETE.png"
log="$work/damaged.log"
status=0
(cd "$dir" && timeout "$KIVO_WAIT" ./KIVOGame) >"$log" 2>&1 || status=$?
problems=""
[ "$status" = 1 ] || problems+=" exit status $status, not 1;"
grep -qF 'Failed to load data/Rooms/N_S_\nSETUP COMPLETE.png (not a complete PNG file)' "$log" ||
  problems+=" no escaped line naming the damaged picture;"
! grep -q "^SETUP COMPLETE" "$log" || problems+=" a line starting with SETUP COMPLETE;"
report "a damaged room picture with a door pattern name still refuses the start" \
  "$problems" "$log"

# Standard output closed after the first line: the game keeps running.
status_file="$work/pipe.status"
pid_file="$work/pipe.pid"
(
  cd "$bin" && sh -c 'echo $$ >"$0"; exec ./KIVOGame' "$pid_file" 2>"$work/pipe.err" |
    head -n 1 >"$work/pipe.first"
  echo "${PIPESTATUS[0]}" >"$status_file"
) &
pipeline=$!
problems=""
deadline=$((SECONDS + KIVO_WAIT))
while [ ! -s "$pid_file" ] && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.1
done
KIVO_PID="$(cat "$pid_file" 2>/dev/null)"
if [ -n "$KIVO_PID" ] && kivo_find_window; then
  # The menu is drawn after the start-up's last lines: it has written to the
  # closed output by then.
  kivo_wait_for_menu "$bin/data" "$work/pipe-menu.png" || problems+=" no main menu;"
  sleep 0.5
  kill -0 "$KIVO_PID" 2>/dev/null || problems+=" the game ended with its output;"
  kivo_key Escape
else
  problems+=" no window;"
fi
deadline=$((SECONDS + KIVO_WAIT))
while [ ! -s "$status_file" ] && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.1
done
wait "$pipeline" 2>/dev/null
got="$(cat "$status_file" 2>/dev/null)"
[ "$got" = 0 ] || problems+=" exit status ${got:-none}, not 0;"
[ "$(cat "$work/pipe.first")" = "Initialising File IO" ] || problems+=" first line not read;"
report "./KIVOGame | head -1: the game runs on and quits with 0" "$problems" "$work/pipe.err"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
