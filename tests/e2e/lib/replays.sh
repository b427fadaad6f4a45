# Helpers of the scripts that record a run of the game and replay it.
# The script sets $recording (the file being recorded) and $KIVO_PID.

# Bytes a frame adds to the recording at least (its frame record).
frame_bytes=21

# wait_frames <count>: lets the recorded run go on for at least <count> more
# frames, measured by the recording's growth (it is flushed every frame):
# how long that takes depends on the machine.
wait_frames() {
  local target=$(($(stat -c %s "$recording") + $1 * frame_bytes)) deadline=$((SECONDS + 4 * KIVO_WAIT))
  while [ "$(stat -c %s "$recording")" -lt "$target" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    kill -0 "$KIVO_PID" 2>/dev/null || return 1
    sleep 0.1
  done
}

# collect_shots <log> <folder>: moves the screenshots the log names, in the
# order it wrote them, into <folder> as 1.png, 2.png, ...
collect_shots() {
  local log="$1" into="$2" n=0 path
  mkdir -p "$into"
  while IFS= read -r path; do
    n=$((n + 1))
    mv "$path" "$into/$n.png" || return 1
  done < <(sed -n 's/^KIVO RENDERER info: saveScreenshot: saved \(.*\)$/\1/p' "$log")
  echo "$n"
}
