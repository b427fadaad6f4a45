#!/usr/bin/env bash
# Plays the real game and checks that it shows its rules at work: the shop
# marks the cards whose price is above the coins held (a fresh program has
# none) and answers a click on one; the open starting room shows no gates;
# a room whose doors are closed shows a gate in each of its door gaps.
# Usage: feedback.sh <bin folder>   (the folder holding KIVOGame and data)
# The screenshots are kept in $KIVO_E2E_SHOTS when it is set, and on failure.
set -uo pipefail
bin="$(cd "${1:?usage: feedback.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"

data="$bin/data"
kivo_private_session feedback
shots="${KIVO_E2E_SHOTS:-$(mktemp -d "${TMPDIR:-/tmp}/kivo-e2e-feedback-shots.XXXXXX")}"
mkdir -p "$shots"

# wait_shows <seconds> <screenshot> <x> <y> <picture> <px> <py> [opacity]:
# takes screenshots until the screen shows that pixel of the picture there.
wait_shows() {
  local deadline=$((SECONDS + $1)) out="$2"
  shift 2
  while :; do
    kivo_shot "$out"
    kivo_shows "$out" "$@" 2>/dev/null && return 0
    if [ "$SECONDS" -ge "$deadline" ]; then
      kivo_shows "$out" "$@"
      return 1
    fi
    sleep 0.2
  done
}

# The gates' light iron: no room picture has it in a door gap.
iron="$(kivo_asset_pixel "$data/Objects/gate.png" 4 14)"
# The band of a door gap that a gate covers, as WxH+X+Y, per side.
gate_band() {
  case "$1" in
    north) echo "96x32+480+0" ;;
    south) echo "96x32+480+640" ;;
    west) echo "32x96+0+288" ;;
    east) echo "32x96+1024+288" ;;
  esac
}
gate_pixels() { kivo_count_colour "$1" "$(gate_band "$2")" "$iron"; }
opposite() {
  case "$1" in
    north) echo south ;; south) echo north ;; east) echo west ;; west) echo east ;;
  esac
}
key_of() {
  case "$1" in
    north) echo Up ;; south) echo Down ;; east) echo Right ;; west) echo Left ;;
  esac
}

kivo_launch "$bin" "$work/game.log"
kivo_find_window 30 || { cat "$work/game.log"; exit 1; }
check "main menu shows" wait_shows 20 "$shots/menu.png" 528 100 "$data/UI/MenuTitle.png" 300 43

# The shop with 0 coins: every card carries the red price plate, at full
# opacity over the card's own plate (card-local 24, 144).
kivo_click 528 359
# A pixel of the word SHOP, where the main menu has its title panel.
check "shop opens" wait_shows 10 "$shots/shop-too-few-coins.png" 432 99 "$data/UI/ShopTitle.png" 204 42
card_y=261
for card_x in 63 258 453 648 843; do
  check "shop: red price on the card at x $card_x" \
    kivo_shows "$shots/shop-too-few-coins.png" $((card_x + 24 + 90)) $((card_y + 144 + 8)) \
    "$data/UI/Shop/PriceTooHigh.png" 90 8
  check "shop: the red price's frame on the card at x $card_x" \
    kivo_shows "$shots/shop-too-few-coins.png" $((card_x + 24 + 50)) $((card_y + 144 + 1)) \
    "$data/UI/Shop/PriceTooHigh.png" 50 1
done
check "shop: the cards themselves are drawn as before (idle damage card)" \
  kivo_shows "$shots/shop-too-few-coins.png" 138 281 "$data/UI/Shop/DamagePowerup.png" 75 20 0.5

# A click on a card the coins do not reach: the red price shakes for a
# moment, then settles where it was; the card stays and nothing is bought.
xdotool mousemove --window "$KIVO_WID" 138 330
check "shop: the damage card is hovered" \
  wait_shows 5 "$shots/shop-hover.png" 138 281 "$data/UI/Shop/DamagePowerup.png" 75 20 1
price_area="130x40+73+400" # the damage card's plate and the room it shakes in
moved=0
for attempt in 1 2 3 4 5; do
  kivo_click 138 330
  deadline=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kivo_shot "$shots/shop-refused-click.png"
    # Only the plate may move: the card must still be the hovered one.
    kivo_shows "$shots/shop-refused-click.png" 138 281 "$data/UI/Shop/DamagePowerup.png" 75 20 1 \
      2>/dev/null || continue
    moved="$(kivo_region_diff "$shots/shop-refused-click.png" "$shots/shop-hover.png" "$price_area")"
    [ "$moved" -ge 60 ] && break 2
  done
done
check "shop: a refused click shakes the red price ($moved pixels moved, click $attempt)" \
  at_least "$moved" 60
settled() {
  local deadline=$((SECONDS + 5)) diff
  while [ "$SECONDS" -lt "$deadline" ]; do
    kivo_shot "$shots/shop-settled.png"
    diff="$(kivo_region_diff "$shots/shop-settled.png" "$shots/shop-hover.png" "$price_area")"
    [ "$diff" -le 5 ] && return 0
    sleep 0.2
  done
  echo "  $diff pixels still differ" >&2
  return 1
}
check "shop: the red price settles back in place" settled
check "shop: the refused card is still offered" \
  kivo_shows "$shots/shop-settled.png" 138 281 "$data/UI/Shop/DamagePowerup.png" 75 20 1

# A run: the starting room's doors are open, so its gaps show no gate.
start_run() {
  kivo_click 528 594 # the shop's menu button, or nothing in the main menu
  wait_shows 10 "$work/menu-again.png" 528 100 "$data/UI/MenuTitle.png" 300 43 || return 1
  kivo_click 528 284
  kivo_wait_for_room "$data/Rooms/NESW.png" 20
}
room="$data/Rooms/NESW.png"
check "a run starts in the starting room" start_run
sleep 0.5
kivo_shot "$shots/room-open.png"
for side in north east south west; do
  check "open starting room: no gate in the $side gap" \
    at_most "$(kivo_region_diff "$shots/room-open.png" "$room" "$(gate_band "$side")")" 20
done

# Walk through one door of the starting room at a time (a fresh run for
# each, so the player starts in the middle) until a room with its doors
# closed is reached; crates may block a way, and item rooms open at once.
in_start_room() { at_most "$(kivo_region_diff "$1" "$room" 300x60+620+20)" 200 2>/dev/null; }
found=""
deadline=$((SECONDS + 150))
for side in north east south west north east south west; do
  [ "$SECONDS" -ge "$deadline" ] && break
  key="$(key_of "$side")"
  kivo_keydown "$key"
  left=$((SECONDS + 4))
  changed=""
  while [ "$SECONDS" -lt "$left" ]; do
    kivo_shot "$work/walk.png"
    if ! in_start_room "$work/walk.png"; then
      changed=yes
      break
    fi
  done
  kivo_keyup "$key"
  if [ -n "$changed" ]; then
    entry="$(opposite "$side")"
    sleep 0.3
    kivo_shot "$work/next-room.png"
    if [ "$(gate_pixels "$work/next-room.png" "$entry")" -ge 150 ]; then
      found="$entry"
      cp "$work/next-room.png" "$shots/room-locked.png"
      break
    fi
    cp "$work/next-room.png" "$shots/room-opened.png"
    check "a room whose doors are open shows no gate where the player came in" \
      at_most "$(gate_pixels "$shots/room-opened.png" "$entry")" 10
  fi
  kivo_key h
  start_run || break
done
check "a room with closed doors was reached (${found:-none})" [ -n "$found" ]
if [ -n "$found" ]; then
  locked="$shots/room-locked.png"
  # The gates tell which sides have a door; the room picture with those
  # doors whose north wall matches the screen confirms them, and shows the
  # sides without a gate to be plain wall.
  pattern=""
  for side in north east south west; do
    if [ "$(gate_pixels "$locked" "$side")" -ge 150 ]; then
      pattern+="$(echo "${side:0:1}" | tr a-z A-Z)"
    else
      pattern+="_"
    fi
  done
  best=""
  best_diff=999999
  for picture in "$data/Rooms/$pattern".png "$data/Rooms/$pattern"2.png; do
    [ -f "$picture" ] || continue
    diff="$(kivo_region_diff "$locked" "$picture" 300x60+620+20)"
    if [ "$diff" -lt "$best_diff" ]; then
      best="$picture"
      best_diff="$diff"
    fi
  done
  check "locked room: gates exactly in its door gaps ($pattern, wall differs by $best_diff pixels)" \
    at_most "$best_diff" 200
  check "locked room: a gate where the player came in" at_least "$(gate_pixels "$locked" "$found")" 150
  for side in north east south west; do
    if [ "$(gate_pixels "$locked" "$side")" -lt 150 ] && [ -n "$best" ]; then
      check "locked room: nothing on the doorless $side side" \
        at_most "$(kivo_region_diff "$locked" "$best" "$(gate_band "$side")")" 20
    fi
  done
  case "$found" in
    north) check "locked room: the gate's own picture" kivo_shows "$locked" 484 14 "$data/Objects/gate.png" 4 14 ;;
    south) check "locked room: the gate's own picture" kivo_shows "$locked" 484 657 "$data/Objects/gate.png" 4 14 ;;
    west) check "locked room: the gate's own picture" kivo_shows "$locked" 14 292 "$data/Objects/gate_side.png" 14 4 ;;
    east) check "locked room: the gate's own picture" kivo_shows "$locked" 1041 292 "$data/Objects/gate_side.png" 14 4 ;;
  esac
fi

kivo_key Escape
kivo_wait_exit 10
check "Escape ends the game with status 0 (got $KIVO_STATUS)" [ "$KIVO_STATUS" = 0 ]

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; screenshots in $shots"
  cp "$work/game.log" "$shots/" 2>/dev/null
  exit 1
fi
[ -z "${KIVO_E2E_SHOTS:-}" ] && rm -rf "$shots"
echo "all checks passed"
