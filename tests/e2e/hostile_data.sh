#!/usr/bin/env bash
# Crafted files beside the program must cost neither gigabytes nor minutes:
# a small archive claiming a 1 GiB sound, a small valid 16384 x 16384 picture,
# and an archive nested 2000 folders deep. Sound files that the mixer's own
# parsers choke on (tests/engine/Audio/hostile), in place of the coin's MP3, must
# stop the start as any broken sound does. Each is made here, at test time,
# in a copy of the bin folder; the real program runs on it under GNU time.
# Checks the log line, that the start was refused (or, for the deep archive,
# completed and ended by Escape), the peak memory, and that nothing crashed.
# Usage: hostile_data.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: hostile_data.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"

kivo_private_session hostile

# Far below what reading any of these files whole costs (2 GB and more), far
# above the game's own needs even under the sanitizers.
PEAK_LIMIT_KB=1000000
# Only a guard against a hang; the cases take seconds.
TIMEOUT=60

# Problems common to every case: a crash, a sanitizer report, too much memory.
crash_problems() {
  local status="$1" log="$2" peak="$3" problems=""
  [ "$status" = timeout ] || [ "$status" -ge 124 ] && problems+=" exit status $status;"
  grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$log" && problems+=" sanitizer report;"
  [ -n "$peak" ] && [ "$peak" -lt "$PEAK_LIMIT_KB" ] || problems+=" peak memory ${peak:-?} KB;"
  echo "$problems"
}

# A fresh copy of the program and its data in $work/case.
new_case() {
  rm -rf "$work/case"
  mkdir -p "$work/case"
  cp "$bin/KIVOGame" "$work/case/"
  cp -a "$bin/data" "$work/case/data"
}

# refused_case <what> <text the log must hold>: the start must stop there.
refused_case() {
  local what="$1" expected="$2" dir="$work/case" status=0 started ended
  started=$(date +%s%N)
  (cd "$dir" && timeout "$TIMEOUT" /usr/bin/time -f '%M' -o "$dir/peak" ./KIVOGame) \
    >"$dir/log" 2>&1 || status=$?
  ended=$(date +%s%N)
  local peak problems
  peak="$(tail -n 1 "$dir/peak" 2>/dev/null)"
  problems="$(crash_problems "$status" "$dir/log" "$peak")"
  grep -qF -- "$expected" "$dir/log" || problems+=" no log line with '$expected';"
  grep -q "SETUP COMPLETE" "$dir/log" && problems+=" it started anyway;"
  [ "$status" = 1 ] || problems+=" exit status $status, not 1;"
  if [ -z "$problems" ]; then
    echo "ok: $what ($(((ended - started) / 1000000)) ms, peak $((peak / 1024)) MB)"
  else
    report "$what" "$problems" "$dir/log"
  fi
}

new_case
"$bin/hostile_file" zeros-zip "$work/case/extra.dat" "data/Audio/Coin.mp3" 1024
refused_case "1 GiB sound in a $(($(stat -c %s "$work/case/extra.dat") / 1024)) KB archive" \
  "KIVO AUDIO error: load: cannot decode /data/Audio/Coin.mp3: 1073741824 bytes"

for sound in "$here"/../engine/Audio/hostile/*; do
  new_case
  cp "$sound" "$work/case/data/Audio/Coin.mp3"
  refused_case "$(basename "$sound") as the coin's sound" "KIVO AUDIO error: load: cannot decode /data/Audio/Coin.mp3: "
  if ! grep -qx "KIVO Game could not start" "$work/case/log"; then
    report "$(basename "$sound") as the coin's sound" " no closing line;" "$work/case/log"
  fi
done

new_case
"$bin/hostile_file" png "$work/case/data/Characters/Orrin.png" 16384 16384
refused_case "16384 x 16384 player picture" \
  "KIVO TEXTURES error: load: refusing /data/Characters/Orrin.png: 16384x16384 is larger than"

new_case
"$bin/hostile_file" png "$work/case/data/UI/MenuTitle.png" 16384 16384
refused_case "16384 x 16384 menu picture" \
  "refusing data/UI/MenuTitle.png: 16384x16384 is larger than"

# The deep archive: the start completes, the listing says where it stopped,
# and Escape ends the game.
new_case
"$bin/hostile_file" nested-zip "$work/case/extra.dat" data 2000
dir="$work/case"
started=$(date +%s%N)
(cd "$dir" && exec /usr/bin/time -f '%M' -o "$dir/peak" ./KIVOGame) >"$dir/log" 2>&1 &
KIVO_PID=$!
problems=""
for _ in $(seq $((TIMEOUT * 10))); do
  grep -q "^SETUP COMPLETE$" "$dir/log" && break
  kill -0 "$KIVO_PID" 2>/dev/null || break
  sleep 0.1
done
ready=$(date +%s%N)
if grep -q "^SETUP COMPLETE$" "$dir/log" && kivo_find_window &&
  kivo_wait_for_menu "$bin/data" "$dir/menu.png"; then
  kivo_key Escape
else
  problems+=" the start did not complete;"
fi
kivo_wait_exit 30 || kill "$KIVO_PID" 2>/dev/null
peak="$(tail -n 1 "$dir/peak" 2>/dev/null)"
problems+="$(crash_problems "$KIVO_STATUS" "$dir/log" "$peak")"
[ "$KIVO_STATUS" = 0 ] || problems+=" Escape did not end it with status 0 ($KIVO_STATUS);"
grep -qF "KIVO FILEIO warning: printFiles: listing of /data stopped at folders 16 levels deep" "$dir/log" ||
  problems+=" no line saying the listing stopped;"
if [ -z "$problems" ]; then
  echo "ok: archive 2000 folders deep (started in $(((ready - started) / 1000000)) ms," \
    "peak $((peak / 1024)) MB)"
else
  report "archive 2000 folders deep" "$problems" "$dir/log"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
