#!/usr/bin/env bash
# A missing or damaged asset must stop the game cleanly at start-up: a log
# line naming the file, no game loop, exit status 1, no crash. Each case runs
# the real program on a copy of the data folder with one file removed,
# replaced by garbage or given an impossible size, on a private virtual
# display.
# Usage: missing_assets.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: missing_assets.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"

# Its own display: windows that open and close here never cover the
# screenshots another end-to-end test may be taking.
kivo_private_session assets

# Writes PNG $2 as $1 with a header claiming $3 x $4 pixels and a valid
# header checksum: only the size gives it away.
png_claiming_size() {
  local out="$1" in="$2" crc
  be32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) \
    $(($1 >> 8 & 255)) $(($1 & 255)); }
  {
    head -c 16 "$in"
    printf "$(be32 "$3")$(be32 "$4")"
    tail -c +25 "$in" | head -c 5
  } >"$out.head"
  # gzip's trailer starts with the CRC-32 of its input, least significant byte first.
  crc="$(tail -c +13 "$out.head" | gzip -c | tail -c 8 | head -c 4 | od -An -tx1 |
    awk '{printf "\\x%s\\x%s\\x%s\\x%s", $4, $3, $2, $1}')"
  { cat "$out.head"; printf "$crc"; tail -c +34 "$in"; } >"$out"
  rm -f "$out.head"
}

# run_case <what> <remove|garbage|huge> <file under data> <text the log must hold>
run_case() {
  local what="$1" how="$2" file="$3" expected="$4" dir="$work/case"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$bin/KIVOGame" "$dir/"
  cp -a "$bin/data" "$dir/data"
  if [ "$how" = remove ]; then
    rm -f "$dir/data/$file"
  elif [ "$how" = huge ]; then
    png_claiming_size "$dir/data/$file" "$bin/data/$file" 100000 100000
  else
    head -c 600 /dev/urandom >"$dir/data/$file"
  fi
  local status=0
  (cd "$dir" && timeout "$KIVO_WAIT" ./KIVOGame) >"$dir/log" 2>&1 || status=$?
  local problems=""
  [ "$status" -eq 1 ] || problems+=" exit status $status, not 1;"
  grep -qx "KIVO Game could not start" "$dir/log" || problems+=" no closing line;"
  grep -qF -- "$expected" "$dir/log" || problems+=" no log line with '$expected';"
  grep -q "SETUP COMPLETE" "$dir/log" && problems+=" it started anyway;"
  if [ -z "$problems" ]; then
    echo "ok: $what"
  else
    echo "FAILED: $what:$problems"
    tail -n 5 "$dir/log" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
}

run_case "missing menu picture" remove "UI/ShopTitle.png" "Failed to load data/UI/ShopTitle.png"
run_case "missing HUD icon" remove "UI/Power Up Icons/HealthIcon.png" \
  "Failed to load data/UI/Power Up Icons/HealthIcon.png"
run_case "damaged player picture" garbage "Characters/Orrin.png" \
  "Failed to load /data/Characters/Orrin.png"
run_case "damaged enemy picture" garbage "Characters/Demon.png" "Failed to load data/Characters/Demon.png"
run_case "missing minimap cell" remove "MiniMap/_E__.png" "Failed to load data/MiniMap/_E__.png"
run_case "no room picture for one door set" remove "Rooms/N___.png" "data/Rooms/N___.png"
run_case "damaged room picture" garbage "Rooms/NESW2.png" "Failed to load data/Rooms/NESW2.png"
run_case "room picture claiming 100000 x 100000 pixels" huge "Rooms/_E_W2.png" \
  "Failed to load data/Rooms/_E_W2.png (100000 x 100000 pixels"
run_case "missing sound" remove "Audio/Coin.mp3" "/data/Audio/Coin.mp3"
run_case "damaged sound" garbage "Audio/Heart.mp3" "KIVO AUDIO error: load: cannot decode /data/Audio/Heart.mp3"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
