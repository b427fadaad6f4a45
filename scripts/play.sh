#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the game in a
# window. On a machine without a display it says so, starts a virtual one
# (Xvfb), plays a short scripted session through real X input events and
# keeps screenshots of it, so the game can be seen working on a server too.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/deps.sh
mkdir -p build
scripts/build.sh build/play -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF
bin="$root/build/play/bin"
source "$root/tests/e2e/lib/xsession.sh"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  [ -e /dev/snd ] || export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  cd "$bin"
  exec ./KIVOGame
fi

echo "No display found (DISPLAY is '${DISPLAY:-}'): starting a virtual display with Xvfb"
echo "and playing a short scripted session with real key presses and clicks."
[ -e /dev/snd ] || echo "No sound device either: the game's audio goes to SDL's dummy driver."
shots="$root/build/play/screenshots/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$shots"

cleanup() {
  if [ -n "${KIVO_PID:-}" ] && kill -0 "$KIVO_PID" 2>/dev/null; then
    kill "$KIVO_PID" 2>/dev/null || true
  fi
  kivo_stop_xvfb
}
trap cleanup EXIT
kivo_start_xvfb
kivo_headless_env

step() { echo "- $1"; }
kivo_launch "$bin" "$shots/game.log"
kivo_find_window || { cat "$shots/game.log"; exit 1; }
step "main menu"
kivo_wait_for_menu "$bin/data" "$shots/01-main-menu.png" 2>/dev/null || echo "  no main menu seen"

step "click Start and wait out the 8-second countdown"
kivo_click 528 284
sleep 2
kivo_shot "$shots/02-countdown.png"
kivo_shot_until "$shots/03-first-room.png" $((8 + KIVO_WAIT)) kivo_shows 700 60 \
  "$bin/data/Rooms/NESW.png" 700 60 2>/dev/null || echo "  no first room seen"

step "walk right and shoot"
kivo_keydown Right
sleep 0.3
kivo_key space space space
kivo_shot "$shots/04-walk-and-shoot.png"
kivo_keyup Right

step "walk up and shoot"
kivo_keydown Up
sleep 0.3
kivo_key space space
kivo_shot "$shots/05-walk-up-and-shoot.png"
kivo_keyup Up

step "H: back to the main menu, then open the shop"
kivo_key h
kivo_wait_for_menu "$bin/data" "$shots/06-main-menu-again.png" 2>/dev/null || echo "  no main menu seen"
kivo_click 528 359
sleep 0.6
kivo_shot "$shots/07-shop.png"

step "Escape: quit"
kivo_key Escape
kivo_wait_exit "$KIVO_WAIT" || true
status="$KIVO_STATUS"
echo "The game exited with status $status."
echo "Screenshots of the session are in $shots"
ls "$shots"
[ "$status" = 0 ]
