#!/usr/bin/env bash
# Plays the real game with real X input events and checks what it shows at
# known places of the screen: the main menu, the start countdown, the first
# room with its HUD, walking, shooting, the main menu again after H, the shop,
# and a clean exit with status 0 after Escape. Each step waits for the frame
# that shows what it checks, within $KIVO_WAIT seconds; a check that fails
# is reported and the script goes on.
# Usage: gameplay.sh <bin folder>   (the folder holding KIVOGame and data)
set -uo pipefail
bin="$(cd "${1:?usage: gameplay.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"

data="$bin/data"
shots="$(mktemp -d "${TMPDIR:-/tmp}/kivo-e2e-gameplay.XXXXXX")"

cleanup() {
  if [ -n "${KIVO_PID:-}" ] && kill -0 "$KIVO_PID" 2>/dev/null; then
    kill "$KIVO_PID" 2>/dev/null || true
    kill -CONT "$KIVO_PID" 2>/dev/null || true
  fi
  kivo_stop_xvfb
}
trap cleanup EXIT

# Its own display: windows of tests running beside it would otherwise take
# the keyboard focus and cover the screenshots.
unset DISPLAY
kivo_start_xvfb || exit 1
kivo_headless_env
export HOME="$shots/home"
mkdir -p "$HOME"

black="$shots/black.png"
convert -size 1056x672 xc:black "$black"

kivo_launch "$bin" "$shots/game.log"
kivo_find_window || { cat "$shots/game.log"; exit 1; }

check "main menu: title" kivo_wait_for_menu "$data" "$shots/01-main-menu.png"
check "main menu: title frame" kivo_shows "$shots/01-main-menu.png" 248 75 "$data/UI/MenuTitle.png" 20 18
check "main menu: idle start button at half opacity" \
  kivo_shows "$shots/01-main-menu.png" 448 284 "$data/UI/MenuButtons/StartButton.png" 10 22 0.5
check "main menu: exit button" kivo_shows "$shots/01-main-menu.png" 448 434 \
  "$data/UI/MenuButtons/ExitButton.png" 10 22 0.5

# Start: the countdown runs 8 seconds over its full-window picture.
kivo_click 528 284
check "countdown: splash picture" kivo_shot_until "$shots/02-countdown.png" "$KIVO_WAIT" \
  kivo_shows 528 200 "$data/UI/SplashScreen.png" 528 200
check "countdown: text drawn at the bottom left" \
  at_least "$(kivo_region_diff "$shots/02-countdown.png" "$data/UI/SplashScreen.png" 300x30+10+638)" 40
# The number changes once a second: at the latest a second after the first shot.
number_changed() {
  at_least "$(kivo_region_diff "$shots/02-countdown.png" "$1" 300x30+10+638)" 5
}
check "countdown: the number changes" kivo_still_shot_until "$shots/03-countdown-later.png" \
  "$KIVO_WAIT" number_changed
check "countdown: nothing else changes" \
  at_most "$(kivo_region_diff "$shots/02-countdown.png" "$shots/03-countdown-later.png" 800x500+100+50)" 0

# Wait out the countdown: the first room with the HUD.
room="$data/Rooms/NESW.png"
room_with_hud() {
  kivo_shows "$1" 700 60 "$room" 700 60 && kivo_shows "$1" 85 599 "$data/UI/HealthBar.png" 75 12
}
check "room: shown after the countdown" kivo_shot_until "$shots/04-room.png" $((8 + KIVO_WAIT)) \
  room_with_hud
check "room: starting room picture" kivo_shows "$shots/04-room.png" 700 60 "$room" 700 60
check "room: floor tiles" kivo_shows "$shots/04-room.png" 900 500 "$room" 900 500
check "HUD: \"Floor 3\" at the top left" \
  at_least "$(kivo_region_diff "$shots/04-room.png" "$room" 110x26+10+8)" 40
check "HUD: \"\$0\" below it" at_least "$(kivo_region_diff "$shots/04-room.png" "$room" 40x26+10+43)" 15
check "HUD: full health bar" kivo_shows "$shots/04-room.png" 85 599 "$data/UI/HealthBar.png" 75 12
check "HUD: health bar right end" kivo_shows "$shots/04-room.png" 155 599 "$data/UI/HealthBar.png" 145 12
check "HUD: minimap shows the starting room" \
  at_least "$(kivo_region_diff "$shots/04-room.png" "$room" 30x30+966+582)" 100

# Walk a little, then shoot while walking on. Crates lie at random places
# and may block a way or the line of fire: the first direction that moves
# the player at least 30 pixels and leaves the floor ahead clear is used.
# Shots leave from the sprite's centre (x + 17, y + 24.5) and are 8 pixels
# across; each band below runs along the line of fire and stays clear of the
# aiming arrow, which lies 30 to 40 pixels below the sprite's top.
fire_band() { # direction x y
  local x=$2 y=$3
  case "$1" in
    Right) echo "400x5+$((x + 36))+$((y + 25))" ;;
    Left) [ "$x" -ge 390 ] && echo "380x5+$((x - 390))+$((y + 25))" || echo "$((x - 10))x5+0+$((y + 25))" ;;
    Down) echo "6x240+$((x + 17))+$((y + 51))" ;;
    Up) [ "$y" -ge 250 ] && echo "6x240+$((x + 17))+$((y - 250))" || echo "6x$((y - 10))+$((x + 17))+0" ;;
  esac
}
# A player not found reads "none" (and no y).
y0=""
read -r x0 y0 _ <<<"$(kivo_find_player "$shots/04-room.png")"
near_middle() { [ "$1" != none ] && [ $(($1 - 511)) -le 60 ] && [ $((511 - $1)) -le 60 ]; }
check "room: the player stands near the middle (at $x0, $y0)" near_middle "$x0"
# Pixels walked in direction $1 from ($2, $3) to ($4, $5); 0 when either
# position is unknown.
step_of() {
  if [ "$2" = none ] || [ "$4" = none ]; then
    echo 0
    return
  fi
  case "$1" in
    Right) echo $(($4 - $2)) ;;
    Left) echo $(($2 - $4)) ;;
    Down) echo $(($5 - $3)) ;;
    Up) echo $(($3 - $5)) ;;
  esac
}
# Each key is held until the player has walked 30 pixels (a busy machine
# draws few frames, and a key let go within one frame moves nothing), or
# for at most 4 seconds when something blocks the way; the game stands still
# while each screenshot is taken and looked at, so it walks little further.
moved=""
walked=""
# The line of fire from where the player starts, until a walk finds it.
band="$(fire_band Right 494 312)"
for dir in Right Left Down Up Right Left Down Up; do
  kivo_keydown "$dir"
  deadline=$((SECONDS + 4))
  while :; do
    sleep 0.15
    kivo_pause
    kivo_shot "$shots/05-walked.png"
    read -r x1 y1 _ <<<"$(kivo_find_player "$shots/05-walked.png")"
    [ "$(step_of "$dir" "$x0" "$y0" "$x1" "$y1")" -ge 30 ] || [ "$SECONDS" -ge "$deadline" ] && break
    kivo_resume
  done
  kivo_keyup "$dir"
  kivo_resume
  sleep 0.2
  kivo_shot "$shots/05-walked.png"
  read -r x1 y1 _ <<<"$(kivo_find_player "$shots/05-walked.png")"
  [ "$x1" = none ] && continue
  if [ "$x0" = none ]; then
    x0="$x1"
    y0="$y1"
    continue
  fi
  step="$(step_of "$dir" "$x0" "$y0" "$x1" "$y1")"
  [ "$step" -ge 30 ] && walked="$dir: $x0,$y0 -> $x1,$y1"
  band="$(fire_band "$dir" "$x1" "$y1")"
  if [ "$step" -ge 30 ] && at_most "$(kivo_region_diff "$shots/05-walked.png" "$room" "$band")" 20 2>/dev/null; then
    moved="$dir"
    break
  fi
  x0="$x1"
  y0="$y1"
done
check "walking: an arrow key moves the player (${walked:-not at all})" [ -n "$walked" ]

# Shots live under a second. The key is let go at once, so the player
# hardly moves, and the game is stopped while the screenshot is taken, so
# that a screenshot slowed down by a busy machine still shows the frame with
# the shots in flight; a game too busy to have drawn them yet by then gets
# another volley and a longer wait, at most five volleys in all. Shots fly
# 0.86 s, so no wait is longer than half a second.
projectile="$(kivo_asset_pixel "$data/Projectile.png" 5 5)"
before=$(kivo_count_colour "$shots/05-walked.png" "$band" "$projectile")
after=0
volleys=0
for wait in 0.2 0.3 0.4 0.5 0.5; do
  [ "$after" -ge $((before + 8)) ] && break
  volleys=$((volleys + 1))
  xdotool keydown "${moved:-Right}" key --delay 40 space space space keyup "${moved:-Right}"
  sleep "$wait"
  kill -STOP "$KIVO_PID"
  kivo_shot "$shots/06-shooting.png"
  kill -CONT "$KIVO_PID"
  after=$(kivo_count_colour "$shots/06-shooting.png" "$band" "$projectile")
  sleep 1
done
check "shooting: projectiles fly ${moved:-nowhere} ($before -> $after pixels in $band, volley $volleys)" \
  at_least "$after" $((before + 8))

# A hitch while walking into a wall: the process stands still for 0.3 s
# while Down and Right are held, then carries on with one long frame. The
# player must still be in the room, not pushed out through the wall.
kivo_keydown Down Right
sleep 1.2
kill -STOP "$KIVO_PID"
sleep 0.3
kill -CONT "$KIVO_PID"
sleep 0.3
kivo_keyup Down Right
sleep 0.3
kivo_shot "$shots/06-after-hitch.png"
read -r xh yh _ <<<"$(kivo_find_player_in_room "$shots/06-after-hitch.png" "$room")"
# The room's floor, from the inner faces of its walls, less the sprite's size
# (34 x 49), with 15 pixels for the estimate from the shirt.
in_room() {
  [ "$1" != none ] && [ "$1" -ge 81 ] && [ "$1" -le 941 ] && [ "$2" -ge 81 ] && [ "$2" -le 542 ]
}
check "hitch: the player is still in the room (at $xh, $yh)" in_room "$xh" "$yh"

# A click during play where the main menu's exit button sits, then H: the
# menu opens and the game keeps running; the click chooses nothing there.
kivo_click 528 434
sleep 0.3

# H opens the main menu in the middle of the run (after that click).
kivo_key h
check "H: main menu title" kivo_wait_for_menu "$data" "$shots/07-main-menu-after-h.png"
check "H: room gone" kivo_shows "$shots/07-main-menu-after-h.png" 100 600 "$black" 0 0
sleep 0.5
check "H after a click during play: the game still runs" kill -0 "$KIVO_PID"

# The shop, from its button.
kivo_click 528 359
# The pointer rests on the move-speed card: the frame after it took the hover.
shop_hovered() {
  kivo_shows "$1" 528 100 "$data/UI/ShopTitle.png" 300 43 &&
    kivo_shows "$1" 480 281 "$data/UI/Shop/MoveSpeedPowerup.png" 27 20 1
}
kivo_shot_until "$shots/08-shop.png" "$KIVO_WAIT" shop_hovered 2>/dev/null
check "shop: title" kivo_shows "$shots/08-shop.png" 528 100 "$data/UI/ShopTitle.png" 300 43
check "shop: damage card at half opacity" \
  kivo_shows "$shots/08-shop.png" 138 281 "$data/UI/Shop/DamagePowerup.png" 75 20 0.5
check "shop: shot-speed card" kivo_shows "$shots/08-shop.png" 918 281 "$data/UI/Shop/ShotSpeedPowerup.png" 75 20 0.5
check "shop: hovered move-speed card fully opaque" \
  kivo_shows "$shots/08-shop.png" 480 281 "$data/UI/Shop/MoveSpeedPowerup.png" 27 20 1
check "shop: coin count \"\$0\" at the top left" \
  at_least "$(kivo_region_diff "$shots/08-shop.png" "$black" 40x26+10+13)" 15

kivo_key Escape
kivo_wait_exit "$KIVO_WAIT"
check "Escape ends the game with status 0 (got $KIVO_STATUS)" [ "$KIVO_STATUS" = 0 ]
check "the log says SETUP COMPLETE" grep -q "^SETUP COMPLETE$" "$shots/game.log"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; screenshots and log in $shots"
  exit 1
fi
rm -rf "$shots"
echo "all checks passed"
