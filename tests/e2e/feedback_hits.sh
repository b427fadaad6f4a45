#!/usr/bin/env bash
# Plays the real game and checks that hits show: a crate the player's shots
# hit is drawn tinted red for a moment, and a crate the shots break leaves a
# dust puff where it stood. The starting room's crates lie at random places:
# each attempt is a fresh run whose crates are found on screen; the player
# walks in line with one and shoots at it.
# Usage: feedback_hits.sh <bin folder>   (the folder holding KIVOGame and data)
# The screenshots are kept in $KIVO_E2E_SHOTS when it is set, and on failure.
set -uo pipefail
bin="$(cd "${1:?usage: feedback_hits.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"

data="$bin/data"
room="$data/Rooms/NESW.png"
kivo_private_session feedback-hits
shots="${KIVO_E2E_SHOTS:-$(mktemp -d "${TMPDIR:-/tmp}/kivo-e2e-feedback-hits-shots.XXXXXX")}"
mkdir -p "$shots"

kivo_launch "$bin" "$work/game.log"
kivo_find_window 30 || { cat "$work/game.log"; exit 1; }
check "main menu shows" kivo_wait_for_menu "$data" "$work/menu.png"

start_run() {
  kivo_click 528 284
  kivo_wait_for_room "$room" $((8 + KIVO_WAIT / 2))
}

# Crates are 64 pixels square, their corners within x 100..549, y 100..349.
# Prints "x y" for each crate in screenshot $1 of the starting room: the
# square blobs that differ from the room picture, away from the player at
# ($2, $3) and its aiming arrow.
find_crates() {
  compare -fuzz 8% "$room" "$1" -compose src -highlight-color white -lowlight-color black \
    "$work/crates-mask.png" 2>/dev/null
  convert "$work/crates-mask.png" -fill black \
    -draw "rectangle $(($2 - 60)),$(($3 - 15)) $(($2 + 110)),$(($3 + 65))" \
    -crop 540x340+96+96 +repage -define connected-components:verbose=true \
    -connected-components 8 null: 2>/dev/null |
    awk '/(gray|graya|srgb|srgba)\(255[,)]/ && $1 != "0:" {
        split($2, g, /[x+]/)
        if (g[1] >= 60 && g[1] <= 68 && g[2] >= 60 && g[2] <= 68 && $4 >= 3000)
          print g[3] + 96, g[4] + 96
      }'
}

# Green against red over the inner 40 pixels of the crate at ($2, $3) of
# picture $1, in percent, and its red (0..255), as "ratio red".
crate_tone() {
  local r g
  read -r r g _ <<<"$(kivo_region_mean "$1" "40x40+$(($2 + 12))+$(($3 + 12))")"
  echo "$((r > 0 ? 100 * g / r : 100)) $r"
}

# Both tests below leave what they saw in $seen.
# Whether one of the crates in $crates is drawn with the red hit tint in $1:
# its green falls to a quarter of its red (untinted wood has about two
# thirds), while the red stays.
crate_tinted() {
  local x y ratio red
  while read -r x y; do
    read -r ratio red <<<"$(crate_tone "$1" "$x" "$y")"
    if [ "$ratio" -le 40 ] && [ "$red" -ge 60 ]; then
      seen="$x $y (green $ratio% of red $red)"
      return 0
    fi
  done <<<"$crates"
  echo "  no crate tinted" >&2
  return 1
}

# Pixels of the 64-pixel box at ($2, $3) of picture $1 whose blue exceeds
# their green: the puff's lilac does, the floor, the wood and the red tint
# do not.
lilac_pixels() {
  convert "$1" -alpha off -crop "64x64+$2+$3" +repage -fx 'b - g > 0.015 ? 1 : 0' \
    -format '%[fx:int(mean*w*h+.5)]' info:
}

# Whether a puff stands where one of the crates in $crates stood.
puff_shown() {
  local x y n
  while read -r x y; do
    n="$(lilac_pixels "$1" "$x" "$y")"
    if [ "$n" -ge 1200 ]; then
      seen="$x $y ($n lilac pixels)"
      return 0
    fi
  done <<<"$crates"
  echo "  no puff where a crate stood" >&2
  return 1
}

# Walks the player until its corner's $1 (x or y) is within 22 pixels of $2,
# by short presses while the game runs; false when it gets stuck (against a
# crate) or the player is lost.
walk_to() {
  local axis="$1" target="$2" deadline=$((SECONDS + 15)) px py pos d key hold last="" slow=1
  while [ "$SECONDS" -lt "$deadline" ]; do
    kivo_shot "$work/walk.png"
    read -r px py _ <<<"$(kivo_find_player_in_room "$work/walk.png" "$room")"
    [ "$px" = none ] && { echo "  walking: the player is lost" >&2; return 1; }
    player_x="$px"
    player_y="$py"
    if [ "$axis" = x ]; then pos="$px"; else pos="$py"; fi
    d=$((target - pos))
    [ "${d#-}" -le 22 ] && return 0
    # A press shorter than a frame moves nothing: press longer each time the
    # player stood still, and give up once even long presses do not move it.
    if [ "$pos" = "$last" ]; then
      [ "$slow" -ge 8 ] && { echo "  walking: stuck at $axis $pos on the way to $target" >&2; return 1; }
      slow=$((slow * 2))
    else
      slow=1
    fi
    last="$pos"
    if [ "$axis" = x ]; then
      [ "$d" -gt 0 ] && key=Right || key=Left
    else
      [ "$d" -gt 0 ] && key=Down || key=Up
    fi
    # 250 pixels a second: most of the way per press, a few pixels at least.
    hold="$(awk -v d="${d#-}" -v s="$slow" 'BEGIN {
      h = d / 330; if (h < 0.03) h = 0.03; h *= s; if (h > 0.6) h = 0.6; printf "%.3f", h }')"
    xdotool keydown "$key" sleep "$hold" keyup "$key"
    sleep 0.2
  done
  echo "  walking: at $axis $pos, not $target, after 15 s" >&2
  return 1
}

# Lines the player up with one of the crates, walking level with it (or
# below or above it) and then towards it while it is out of range, and sets
# $dir, the direction to shoot in. Shots leave from the sprite's middle
# (x + 17, y + 24.5), 8 pixels across, and fly 300 pixels.
line_up() {
  local x y best="" cost dx dy gap
  local best_cost=999999
  while read -r x y; do
    [ -n "$x" ] || continue
    # Sideways: level with the crate, then within 160 pixels of its side.
    dy=$((y + 4 - player_y))
    dx=$(((x + 32) - (player_x + 21)))
    gap=$((${dx#-} - 32 - 160))
    cost=$((${dy#-} + (gap > 0 ? gap : 0)))
    if [ "$cost" -lt "$best_cost" ]; then
      best_cost="$cost"
      if [ "$dx" -gt 0 ]; then
        best="y $((y + 4)) Right x $((gap > 0 ? x - 160 - 34 : -1))"
      else
        best="y $((y + 4)) Left x $((gap > 0 ? x + 64 + 160 : -1))"
      fi
    fi
    # Upwards or downwards: under or over the crate, then within 160 pixels.
    dx=$((x + 11 - player_x))
    dy=$(((y + 32) - (player_y + 28)))
    gap=$((${dy#-} - 32 - 160))
    cost=$((${dx#-} + (gap > 0 ? gap : 0)))
    if [ "$cost" -lt "$best_cost" ]; then
      best_cost="$cost"
      if [ "$dy" -gt 0 ]; then
        best="x $((x + 11)) Down y $((gap > 0 ? y - 160 - 49 : -1))"
      else
        best="x $((x + 11)) Up y $((gap > 0 ? y + 64 + 160 : -1))"
      fi
    fi
  done <<<"$crates"
  [ -n "$best" ] || return 1
  local axis target approach_axis approach
  read -r axis target dir approach_axis approach <<<"$best"
  walk_to "$axis" "$target" || return 1
  # Stopped short on the way: by a crate the search could not see (one
  # beside the player's start is hidden with the player), so the shots would
  # hit a crate nobody watches. A new run lays the room out afresh.
  [ "$approach" -lt 0 ] || walk_to "$approach_axis" "$approach"
}

# $1 shots in $dir (default 1), sent while the game stands still: it reads
# them all in its next frame, so the player does not move, and the still
# screenshots that follow watch the shots from the moment they leave.
fire() {
  local presses
  presses="$(printf ' space%.0s' $(seq "${1:-1}"))"
  kivo_pause
  # shellcheck disable=SC2086
  xdotool keydown "$dir" key --delay 20 $presses keyup "$dir"
}

# Seconds the game runs between two still screenshots.
running="${KIVO_HIT_RUNNING:-0.01}"
flashed=""
puffed=""
attempt=0
# A new run only starts within the first two and a half minutes: one
# attempt can take a minute on a busy machine, and a run whose crates lie
# where the player cannot line up with them needs another.
deadline=$((SECONDS + 150))
while [ "$SECONDS" -lt "$deadline" ] && { [ -z "$flashed" ] || [ -z "$puffed" ]; }; do
  attempt=$((attempt + 1))
  [ "$attempt" -gt 1 ] && { kivo_key h; kivo_wait_for_menu "$data" "$work/menu.png" 2>/dev/null || break; }
  start_run || { echo "  attempt $attempt: the run did not start" >&2; continue; }
  sleep 0.3
  kivo_shot "$work/room-start.png"
  player_x=""
  read -r player_x player_y _ <<<"$(kivo_find_player_in_room "$work/room-start.png" "$room")"
  { [ -n "$player_x" ] && [ "$player_x" != none ]; } || continue
  crates="$(find_crates "$work/room-start.png" "$player_x" "$player_y")"
  echo "  attempt $attempt: player at $player_x $player_y; crates at $(echo $crates)"
  [ -n "$crates" ] || continue
  line_up || { echo "  attempt $attempt: could not line up with a crate" >&2; continue; }
  echo "  attempt $attempt: player at $player_x $player_y, shooting $dir"
  kivo_shot "$work/before.png"
  # Each shot is watched until it lands: the game runs about a hundredth of
  # a second between still screenshots, so the tinted frame is seen. A crate
  # takes five shots; the fifth breaks it, so four are watched for the flash
  # and then a volley breaks the crate.
  for shot in 1 2 3 4; do
    [ -n "$flashed" ] && break
    fire
    if kivo_still_shot_every "$running" "$work/flash.png" 6 crate_tinted 2>/dev/null; then
      flashed="$seen, shot $shot, attempt $attempt"
      cp "$work/before.png" "$shots/hit-before.png"
      cp "$work/flash.png" "$shots/hit-flash.png"
      # The flash is over a moment later; only the drawing was tinted.
      sleep 0.5
      kivo_shot "$shots/hit-after.png"
    fi
  done
  fire 6
  if kivo_still_shot_every "$running" "$work/puff.png" 10 puff_shown 2>/dev/null; then
    puffed="$seen"
    cp "$work/puff.png" "$shots/puff.png"
  else
    echo "  attempt $attempt: no puff seen (attempt-$attempt-*.png)" >&2
    cp "$work/before.png" "$shots/attempt-$attempt-before.png"
    cp "$work/puff.png" "$shots/attempt-$attempt-last.png"
  fi
  [ -n "$puffed" ] && cp "$work/before.png" "$shots/puff-before.png"
done
check "a hit crate flashes red (${flashed:-not seen})" [ -n "$flashed" ]
if [ -n "$flashed" ]; then
  read -r flash_x flash_y _ <<<"$flashed"
  untinted() {
    local ratio red
    read -r ratio red <<<"$(crate_tone "$1" "$flash_x" "$flash_y")"
    [ "$ratio" -ge 50 ] || { echo "  green $ratio% of red $red" >&2; return 1; }
  }
  check "the crate was untinted before the hit" untinted "$shots/hit-before.png"
  check "the crate is untinted again after the flash" untinted "$shots/hit-after.png"
fi
check "a broken crate leaves a dust puff (${puffed:-not seen})" [ -n "$puffed" ]

kivo_key Escape
kivo_wait_exit 10
check "Escape ends the game with status 0 (got $KIVO_STATUS)" [ "$KIVO_STATUS" = 0 ]

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; screenshots in $shots"
  cp "$work"/*.png "$work/game.log" "$shots/" 2>/dev/null
  exit 1
fi
[ -z "${KIVO_E2E_SHOTS:-}" ] && rm -rf "$shots"
echo "all checks passed"
