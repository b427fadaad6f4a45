#!/usr/bin/env bash
# Runs one example program for a few frames on a private virtual display,
# checks what it draws (and, for input, how it answers X input events), then
# quits it with Escape and expects exit status 0.
# Usage: check_example.sh <program> <first_sprite|text|input|sort_modes>
# The game's data folder must lie beside the program.
set -uo pipefail
program="$(realpath "${1:?usage: check_example.sh <program> <example>}")"
example="${2:?which example}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/xsession.sh"
source "$here/../e2e/lib/checks.sh"
check_prefix="$example: "

work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-example.XXXXXX")"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  kivo_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT


# Number of pixels in region WxH+X+Y of $1 for which the ImageMagick fx
# expression $3 (over r, g, b in 0..1) holds.
count_where() {
  convert "$1" -alpha off -crop "$2" +repage -fx "($3) ? 1 : 0" -colorspace gray \
    -format '%[fx:int(mean*w*h+.5)]' info:
}

# Saves the window's part of the screen as $1.
shot() {
  local whole="$work/root.png"
  import -window root "$whole"
  convert "$whole" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$1"
}

unset DISPLAY
kivo_start_xvfb || exit 1
kivo_headless_env
export HOME="$work/home"
mkdir -p "$HOME"

case "$example" in
first_sprite) title="KIVO first sprite" ;;
text) title="KIVO text" ;;
input) title="KIVO input" ;;
sort_modes) title="KIVO sort modes" ;;
*) echo "unknown example $example" >&2; exit 2 ;;
esac

(cd "$work" && exec "$program") >"$work/log" 2>&1 &
pid=$!
wid=""
deadline=$((SECONDS + KIVO_WAIT))
while [ "$SECONDS" -lt "$deadline" ]; do
  wid="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)"
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$wid" ]; then
  echo "FAILED: $example: no window titled '$title'"
  cat "$work/log"
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$wid")"
win_x="$X" win_y="$Y" win_w="$WIDTH" win_h="$HEIGHT"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
# The window shows before its first frame: wait until something is drawn
# (every example draws more than black), then let a few frames pass.
drawn() {
  [ "$(convert "$1" -alpha off -colorspace gray -format '%[fx:maxima>0.05]' info:)" = 1 ]
}
deadline=$((SECONDS + KIVO_WAIT))
until shot "$work/shot.png" && drawn "$work/shot.png"; do
  if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "FAILED: $example: nothing drawn within ${KIVO_WAIT}s"
    failures=$((failures + 1))
    break
  fi
  sleep 0.5
done
sleep 0.5
shot "$work/shot.png"

case "$example" in
first_sprite)
  # Midnight blue (25, 25, 112) where nothing is drawn.
  check "clear colour in the corner" at_least "$(count_where "$work/shot.png" 10x10+0+0 \
    'abs(r-25/255)<0.03 && abs(g-25/255)<0.03 && abs(b-112/255)<0.03')" 100
  # The statue (68 x 98 at x = 380) tinted pure red: red only, no green or blue.
  check "tinted statue is red" at_least "$(count_where "$work/shot.png" 68x98+380+62 \
    'r>0.25 && g<0.03 && b<0.03')" 1500
  # The walker orbits the left part: something that is neither the clear
  # colour nor red-only is drawn there.
  check "walker drawn" at_least "$(count_where "$work/shot.png" 340x320+0+0 \
    '!(abs(r-25/255)<0.03 && abs(g-25/255)<0.03 && abs(b-112/255)<0.03) && (g>0.1 || b>0.5)')" 800
  ;;
text)
  # Built-in font in yellow-green (154, 205, 50) along the first baseline.
  check "built-in font text" at_least "$(count_where "$work/shot.png" 480x40+0+15 \
    'abs(r-154/255)<0.08 && abs(g-205/255)<0.08 && abs(b-50/255)<0.08')" 150
  # The loaded font at 40 pixels, in orange (255, 165, 0): glyphs more than
  # twice as tall as the built-in font's.
  check "loaded font text" at_least "$(count_where "$work/shot.png" 480x60+0+175 \
    'abs(r-1)<0.08 && abs(g-165/255)<0.08 && b<0.08')" 600
  check "loaded font is the big one" at_least "$(convert "$work/shot.png" -alpha off \
    -crop 480x60+0+175 +repage -fx '(abs(r-1)<0.08 && abs(g-165/255)<0.08 && b<0.08) ? 1 : 0' \
    -scale 1x60! -threshold 0 -format '%[fx:int(mean*h+.5)]' info:)" 24
  check "no font error" bash -c "! grep -q 'cannot load the font' '$work/log'"
  ;;
input)
  hero='r>0.1 && b>0.35 && b>r+0.15 && b>g+0.15' # the shirt's blue
  check "hero starts in the middle" at_least "$(count_where "$work/shot.png" 80x80+200+120 "$hero")" 40
  # A left click moves him under the pointer.
  xdotool mousemove --window "$wid" 80 240
  sleep 0.2
  xdotool click 1
  sleep 0.5
  shot "$work/click.png"
  check "click moved the hero" at_least "$(count_where "$work/click.png" 80x80+40+200 "$hero")" 40
  check "the middle is empty after the click" at_most \
    "$(count_where "$work/click.png" 80x80+200+120 "$hero")" 0
  # Holding the right arrow walks him right (160 pixels per second).
  xdotool keydown Right
  sleep 1
  xdotool keyup Right
  sleep 0.3
  shot "$work/walk.png"
  check "right arrow walked the hero away" at_most \
    "$(count_where "$work/walk.png" 80x80+40+200 "$hero")" 5
  check "the hero is further right" at_least \
    "$(count_where "$work/walk.png" 300x80+140+200 "$hero")" 40
  check "the key is reported on screen" at_least "$(count_where "$work/walk.png" 480x20+0+8 \
    'r>0.9 && g>0.9 && b>0.9')" 30
  ;;
sort_modes)
  check "draw counts per mode" grep -q \
    "sort modes: IMMEDIATE 9 DEFERRED 7 TEXTURE 4 BACK_TO_FRONT 4 FRONT_TO_BACK 4" "$work/log"
  # Red (deepest), green and blue (nearest) squares overlap; where all
  # three meet the one drawn last shows: blue in submission order, by
  # texture (stable) and back to front; red only front to back, which draws
  # the deepest last. Columns are 160 pixels wide.
  for column in 0 1 2 3 4; do
    case $column in
    4) want='r>0.9 && g<0.1 && b<0.1' name=red ;;
    *) want='b>0.9 && r<0.1 && g<0.1' name=blue ;;
    esac
    check "column $column: $name on top" at_least \
      "$(count_where "$work/shot.png" "6x6+$((column * 160 + 72))+72" "$want")" 36
    check "column $column: a row of pictures" at_least \
      "$(count_where "$work/shot.png" "150x24+$((column * 160 + 8))+178" 'r+g+b>0.3')" 300
  done
  check "labels drawn" at_least "$(count_where "$work/shot.png" 800x50+0+240 'g>0.4')" 300
  ;;
esac

xdotool key Escape
status="timeout"
deadline=$((SECONDS + KIVO_WAIT))
while [ "$SECONDS" -lt "$deadline" ]; do
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    pid=""
    break
  fi
  sleep 0.1
done
check "Escape quits with status 0 (got $status)" [ "$status" = 0 ]

# KIVO_EXAMPLE_SHOTS names a folder that keeps the screenshots.
[ -n "${KIVO_EXAMPLE_SHOTS:-}" ] && cp "$work"/*.png "$KIVO_EXAMPLE_SHOTS/"
if [ "$failures" -ne 0 ]; then
  echo "--- log"
  tail -n 20 "$work/log"
  exit 1
fi
