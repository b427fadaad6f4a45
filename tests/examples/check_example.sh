#!/usr/bin/env bash
# Runs one example program for a few frames on a private virtual display,
# checks what it draws (and, for input, sound, breakout and name_entry, how it
# answers X input events), then quits it with Escape and expects exit status 0.
# Usage: check_example.sh <program>
#          <first_sprite|text|input|sort_modes|sound|breakout|camera|render_target|marbles|shaders
#           |name_entry|particles|animation|atlas|tile_walk|meshes>
# The files the example reads must lie in the data folder beside the program
# (the game's, or the example's own).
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
  # A program stopped for the picture checks acts on the signal once continued.
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null
  kivo_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# KIVO_EXAMPLE_CHECKS=start checks what the example draws at its start and
# that it quits, not how it answers input: for checks of a build, not of the
# engine.
interacting() { [ "${KIVO_EXAMPLE_CHECKS:-all}" != start ]; }

# Number of pixels in region WxH+X+Y of $1 for which the ImageMagick fx
# expression $3 (over r, g, b in 0..1) holds.
count_where() {
  convert "$1" -alpha off -crop "$2" +repage -fx "($3) ? 1 : 0" -colorspace gray \
    -format '%[fx:int(mean*w*h+.5)]' info:
}

# Number of pixels in region WxH+X+Y ($3) that differ between $1 and $2.
changed() {
  convert "$1" "$2" -alpha off -crop "$3" +repage -compose difference -composite \
    -colorspace gray -threshold 3% -format '%[fx:int(mean*w*h+.5)]' info:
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
sound) title="KIVO sound" ;;
breakout) title="KIVO breakout" ;;
camera) title="KIVO camera" ;;
render_target) title="KIVO render target" ;;
marbles) title="KIVO marbles" ;;
shaders) title="KIVO shaders" ;;
name_entry) title="KIVO name entry" ;;
particles) title="KIVO particles" ;;
animation) title="KIVO animation" ;;
atlas) title="KIVO atlas" ;;
tile_walk) title="KIVO tile walk" ;;
meshes) title="KIVO meshes" ;;
*) echo "unknown example $example" >&2; exit 2 ;;
esac

# first_sprite runs with hot reload, from a copy beside a data folder of its
# own, so that its picture can be rewritten while it runs.
if [ "$example" = first_sprite ] && interacting; then
  mkdir -p "$work/hot/data/Characters"
  cp "$program" "$work/hot/"
  cp "$(dirname "$program")/data/Characters/Orrin.png" "$work/hot/data/Characters/"
  program="$work/hot/$(basename "$program")"
  export KIVO_HOT_RELOAD=1
fi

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

# The checks of what the example draws first, then (unless only its start
# is checked) of how it answers input.
check_example() {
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
    if interacting; then
      # A white picture renamed over Orrin.png, as an editor saves, shows
      # without a restart: the statue's whole 68 x 98 box (its top at y = 111) turns red.
      local picture="$work/hot/data/Characters/Orrin.png"
      convert -size "$(identify -format '%wx%h' "$picture")" xc:white "PNG32:$picture.new" &&
        mv "$picture.new" "$picture"
      local red=0
      deadline=$((SECONDS + KIVO_WAIT))
      while [ "$SECONDS" -lt "$deadline" ]; do
        shot "$work/reloaded.png"
        red="$(count_where "$work/reloaded.png" 68x98+380+111 'r>0.9 && g<0.03 && b<0.03')"
        [ "$red" -ge 6500 ] && break
        sleep 0.2
      done
      check "changed picture shown" at_least "$red" 6500
      check "reload logged" grep -q 'KIVO HOTRELOAD info: poll: reloaded data/Characters/Orrin.png' \
        "$work/log"
    fi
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
    # The title centred with measureText, in cyan (0, 255, 255): as much room
    # left of it as right of it, give or take the glyphs' side bearings.
    convert "$work/shot.png" -alpha off -crop 480x22+0+135 +repage \
      -fx '(r<0.1 && g>0.8 && b>0.8) ? 1 : 0' -trim -format '%X %w' info: >"$work/title" 2>/dev/null
    read -r title_left title_width <"$work/title"
    title_left="${title_left#+}"
    title_right=$((480 - title_left - title_width))
    title_off=$((title_left - title_right))
    check "centred title is centred" at_most "${title_off#-}" 4
    # The line below it at half opacity: cyan at half strength over black.
    check "half-opaque text" at_least "$(count_where "$work/shot.png" 480x22+0+157 \
      'r<0.05 && abs(g-0.5)<0.06 && abs(b-0.5)<0.06')" 30
    check "half-opaque text is not opaque" at_most "$(count_where "$work/shot.png" 480x22+0+157 \
      'r<0.1 && g>0.8 && b>0.8')" 0
    ;;
  input)
    hero='r>0.1 && b>0.35 && b>r+0.15 && b>g+0.15' # the shirt's blue
    check "hero starts in the middle" at_least "$(count_where "$work/shot.png" 80x80+200+120 "$hero")" 40
    interacting || return 0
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
  sound)
    # The music starts at 50 %: the green bar (300 x 25 at 90, 150) is drawn
    # over half the frame's width.
    bar='g>0.5 && r<0.45 && b<0.45'
    bar_pixels() { count_where "$1" 300x25+90+150 "$bar"; }
    half="$(bar_pixels "$work/shot.png")"
    check "music starts" grep -q "^sound: music playing at 50%" "$work/log"
    check "half a bar at 50 %" at_least "$half" 1500
    check "no bar on the right half at 50 %" at_most "$(count_where "$work/shot.png" 140x25+250+150 "$bar")" 0
    interacting || return 0
    # Axe Man lasts over two seconds: pressed twice, two of its voices play.
    xdotool key --delay 50 6 6
    xdotool key --delay 50 Down Down Down
    # Up to 20 s for the program to answer, then one more frame for the bar.
    for _ in $(seq 200); do
      grep -q "^sound: music at 20%" "$work/log" && break
      sleep 0.1
    done
    sleep 0.3
    shot "$work/quiet.png"
    check "one key, one voice" grep -q "^sound: Axe Man started, 1 of its voices, 1 in all" "$work/log"
    check "a second press overlaps the first" grep -q "^sound: Axe Man started, 2 of its voices, 2 in all" "$work/log"
    check "volume down to 20 %" grep -q "^sound: music at 20%" "$work/log"
    quiet="$(bar_pixels "$work/quiet.png")"
    # 20 % of the bar is 40 % of the half bar, within a column or two.
    check "the bar shrinks with the volume ($half -> $quiet)" \
      bash -c "[ $((quiet * 100)) -ge $((half * 30)) ] && [ $((quiet * 100)) -le $((half * 50)) ]"
    xdotool key --delay 50 1 p
    for _ in $(seq 200); do
      grep -q "^sound: music paused" "$work/log" && break
      sleep 0.1
    done
    check "a coin on its own voice" grep -q "^sound: Coin started, 1 of its voices, " "$work/log"
    check "music paused" grep -q "^sound: music paused" "$work/log"
    check "no load failures" bash -c "! grep -q 'KIVO AUDIO error: ' '$work/log'"
    ;;
  breakout)
    # The paddle (217, 77, 217), 80 x 12 at (280, 440), waiting with the ball.
    paddle='abs(r-0.85)<0.05 && abs(g-0.3)<0.05 && abs(b-0.85)<0.05'
    check "paddle at its start" at_least "$(count_where "$work/shot.png" 80x12+280+440 "$paddle")" 900
    # Six rows of bricks in 64 x 24 cells from y = 60, one colour per row;
    # the middle of the first and the last brick of each row.
    row=0
    for colour in '0.9 0.1 0.1' '1 0.5 0' '0.95 0.85 0.1' '0.1 0.8 0.2' '0.1 0.8 0.9' '0.2 0.3 0.95'; do
      set -- $colour
      want="abs(r-$1)<0.05 && abs(g-$2)<0.05 && abs(b-$3)<0.05"
      for x in 12 588; do
        check "brick row $row colour at x $x" at_least \
          "$(count_where "$work/shot.png" "40x10+$x+$((67 + row * 24))" "$want")" 400
      done
      row=$((row + 1))
    done
    # The title in gold (255, 214, 0), centred by its measured width: the
    # leftmost and rightmost gold pixels lie as far from the middle (320).
    gold='r>0.8 && g>0.6 && g<0.95 && b<0.3'
    bbox="$(convert "$work/shot.png" -alpha off -crop 640x40+0+6 +repage -fx "($gold) ? 1 : 0" \
      -format '%@' info:)"
    title_w=0 title_x=0
    [[ "$bbox" =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+ ]] && title_w="${BASH_REMATCH[1]}" title_x="${BASH_REMATCH[2]}"
    check "title is wide ($bbox)" at_least "$title_w" 150
    # Twice the distance of the title's middle from the window's, in pixels.
    off_centre=$((2 * title_x + title_w - 640))
    check "title centred ($bbox)" at_most "${off_centre#-}" 4
    # The background tile made in code: 40 x 40, dark blue (16, 20, 40) with
    # a lighter line (40, 48, 96) two pixels wide along its top and left.
    line='abs(r-40/255)<0.02 && abs(g-48/255)<0.02 && abs(b-96/255)<0.02'
    base='abs(r-16/255)<0.02 && abs(g-20/255)<0.02 && abs(b-40/255)<0.02'
    check "tile: vertical line at x 40" at_least "$(count_where "$work/shot.png" 2x60+40+222 "$line")" 120
    check "tile: vertical line at x 600" at_least "$(count_where "$work/shot.png" 2x60+600+222 "$line")" 120
    check "tile: horizontal line at y 240" at_least "$(count_where "$work/shot.png" 30x2+45+240 "$line")" 60
    check "tile: inside is plain" at_least "$(count_where "$work/shot.png" 30x30+45+245 "$base")" 900
    grey='abs(r-0.8)<0.05 && abs(g-0.8)<0.05 && abs(b-0.8)<0.05'
    check "'press space' shown" at_least "$(count_where "$work/shot.png" 200x20+220+304 "$grey")" 40

    interacting || return 0
    # Holding the right arrow moves the paddle (360 pixels per second) until
    # it stops at the right edge.
    xdotool keydown Right
    for _ in $(seq 100); do
      shot "$work/right.png"
      [ "$(count_where "$work/right.png" 80x12+560+440 "$paddle")" -ge 900 ] && break
      sleep 0.1
    done
    xdotool keyup Right
    check "right arrow moved the paddle to the edge" at_least \
      "$(count_where "$work/right.png" 80x12+560+440 "$paddle")" 900
    check "the start position is empty" at_most \
      "$(count_where "$work/right.png" 80x12+280+440 "$paddle")" 0
    check "the ball went with the paddle" at_least \
      "$(count_where "$work/right.png" 20x16+590+424 'r>0.9 && g>0.9 && b>0.9')" 40

    # Space launches the ball: the prompt goes and the ball leaves the paddle.
    xdotool key space
    for _ in $(seq 50); do
      sleep 0.1
      shot "$work/launch.png"
      [ "$(count_where "$work/launch.png" 200x20+220+304 "$grey")" -le 5 ] && break
    done
    check "space launched the ball" at_most \
      "$(count_where "$work/launch.png" 200x20+220+304 "$grey")" 5
    # The ball breaks a brick of the lowest (blue) row: fewer blue pixels there.
    blue='abs(r-0.2)<0.05 && abs(g-0.3)<0.05 && abs(b-0.95)<0.05'
    blue_before="$(count_where "$work/shot.png" 640x10+0+187 "$blue")"
    for _ in $(seq 100); do
      shot "$work/play.png"
      [ "$(count_where "$work/play.png" 640x10+0+187 "$blue")" -le $((blue_before - 400)) ] && break
      sleep 0.1
    done
    check "the ball broke a brick" at_most \
      "$(count_where "$work/play.png" 640x10+0+187 "$blue")" $((blue_before - 400))
    ;;
  camera)
    # The camera starts on the red 32 x 32 landmark in the middle of the world.
    red='r>0.9 && g<0.1 && b<0.1'
    check "landmark at the centre" at_least "$(count_where "$work/shot.png" 32x32+304+224 "$red")" 1000
    check "tiles around it" at_least "$(count_where "$work/shot.png" 300x200+0+40 \
      'g>r+0.15 && g>b+0.15')" 30000
    check "HUD text" at_least "$(count_where "$work/shot.png" 640x28+0+0 'r>0.9 && g>0.9 && b>0.9')" 50
    interacting || return 0
    # Z zooms in by 1.25 a press: twice is 50 x 50 pixels of landmark.
    xdotool key --delay 50 z z
    for _ in $(seq 100); do
      shot "$work/zoom.png"
      [ "$(count_where "$work/zoom.png" 64x64+288+208 "$red")" -ge 2300 ] && break
      sleep 0.1
    done
    check "Z zoomed in on the landmark" at_least \
      "$(count_where "$work/zoom.png" 64x64+288+208 "$red")" 2300
    # The HUD's band is as it was: 28 pixels high, its text the same size.
    check "HUD band not zoomed" at_least "$(count_where "$work/zoom.png" 640x3+0+25 \
      'r<0.2 && g<0.2 && b<0.2')" 1500
    check "below the HUD, tiles" at_least "$(count_where "$work/zoom.png" 640x3+0+30 \
      'g>r+0.1 && g>b+0.1')" 1500
    # Holding the right arrow scrolls the world: the landmark goes left. Held
    # in short presses, each followed by a look, so that a busy machine
    # cannot scroll it out of sight between two screenshots.
    for _ in $(seq 100); do
      xdotool keydown Right
      sleep 0.05
      xdotool keyup Right
      shot "$work/scroll.png"
      [ "$(count_where "$work/scroll.png" 64x64+288+208 "$red")" -eq 0 ] &&
        [ "$(count_where "$work/scroll.png" 288x480+0+0 "$red")" -ge 500 ] && break
    done
    check "the landmark left the centre" at_most \
      "$(count_where "$work/scroll.png" 64x64+288+208 "$red")" 0
    check "the landmark is further left" at_least \
      "$(count_where "$work/scroll.png" 288x480+0+0 "$red")" 500
    check "the HUD stayed put" at_least "$(count_where "$work/scroll.png" 640x28+0+0 \
      'r>0.9 && g>0.9 && b>0.9')" 50
    ;;
  marbles)
    # The walls and the three blocks in slate, the marbles in orange, and no
    # marble inside a block: the push-outs hold them off.
    slate='abs(r-0.35)<0.04 && abs(g-0.45)<0.04 && abs(b-0.6)<0.04'
    orange='r>0.9 && abs(g-0.55)<0.08 && b<0.2'
    check "the walls" at_least "$(count_where "$work/shot.png" 640x16+0+0 "$slate")" 9000
    check "the blocks" at_least "$(count_where "$work/shot.png" 80x60+150+150 "$slate")" 4500
    check "the marbles" at_least "$(count_where "$work/shot.png" 608x448+16+16 "$orange")" 3000
    for block in 74x54+153+153 54x134+403+123 134x34+263+323 640x12+0+0 12x480+0+0; do
      check "no marble inside $block" at_most "$(count_where "$work/shot.png" "$block" "$orange")" 0
    done
    interacting || return 0
    # The run repeats: R starts it again from the same seed, and two seconds of
    # the game later every position is the same to the bit, although the
    # frames fell differently (the first run began with the window opening).
    for _ in $(seq 200); do
      grep -q '^marbles: step 240, checksum ' "$work/log" && break
      sleep 0.1
    done
    xdotool key R
    for _ in $(seq 200); do
      [ "$(grep -c '^marbles: step 240, checksum ' "$work/log")" -ge 2 ] && break
      sleep 0.1
    done
    check "two runs logged" [ "$(grep -c '^marbles: step 240, checksum ' "$work/log")" = 2 ]
    check "the same checksum twice" [ "$(grep '^marbles: step 240, checksum ' "$work/log" | sort -u | wc -l)" = 1 ]
    ;;
  render_target)
    # The minimap (160 x 120 at 470, 10) shows the world at a quarter size, the
    # right way up: the lake (bottom-left in the world) low on its left side,
    # the top-left wood at its top-left.
    lake='b>0.6 && r<0.3 && g<0.5'
    wood='g>0.25 && g<0.45 && r<0.2 && b<0.25'
    yellow='r>0.9 && g>0.8 && b<0.2'
    check "minimap drawn once" [ "$(grep -c '^render target: minimap drawn, 160 x 120' "$work/log")" = 1 ]
    check "lake in the world" at_least "$(count_where "$work/shot.png" 60x60+130+310 "$lake")" 3000
    check "lake on the minimap" at_least "$(count_where "$work/shot.png" 16x16+502+87 "$lake")" 200
    check "no lake on the minimap's top half" at_most \
      "$(count_where "$work/shot.png" 160x50+470+10 "$lake")" 0
    check "wood at the minimap's top-left" at_least \
      "$(count_where "$work/shot.png" 10x10+485+25 "$wood")" 80
    check "minimap frame" at_least "$(count_where "$work/shot.png" 164x2+468+8 \
      'r>0.9 && g>0.9 && b>0.9')" 300
    check "player's dot on the minimap" at_least \
      "$(count_where "$work/shot.png" 8x8+541+43 "$yellow")" 12
    interacting || return 0
    # The right arrow moves the player, and the dot with him.
    xdotool keydown Right
    for _ in $(seq 100); do
      shot "$work/moved.png"
      [ "$(count_where "$work/moved.png" 8x8+541+43 "$yellow")" -eq 0 ] && break
      sleep 0.1
    done
    xdotool keyup Right
    check "the dot left its place" at_most "$(count_where "$work/moved.png" 8x8+541+43 "$yellow")" 0
    check "the dot moved right" at_least \
      "$(count_where "$work/moved.png" 85x20+549+37 "$yellow")" 12
    check "still drawn once" [ "$(grep -c '^render target: minimap drawn' "$work/log")" = 1 ]
    ;;
  shaders)
    # One picture twice, 4 times its size (136 x 196 at y 90): plain at x 60,
    # through the monochrome shader at x 284. The shader keeps only the
    # brightness, times the gold tint (1, 0.8, 0.3): no blue shirt is left,
    # and green and blue stand to red as in the tint.
    shirt='r>0.1 && b>0.35 && b>r+0.15 && b>g+0.15'
    gold='r>0.15 && abs(g-0.8*r)<0.03 && abs(b-0.3*r)<0.03'
    check "the plain picture keeps its blue shirt" at_least \
      "$(count_where "$work/shot.png" 136x196+60+90 "$shirt")" 3000
    check "the plain picture is not gold" at_most \
      "$(count_where "$work/shot.png" 136x196+60+90 "$gold")" 100
    check "the shaded picture is gold" at_least \
      "$(count_where "$work/shot.png" 136x196+284+90 "$gold")" 12000
    check "the shaded picture has no blue shirt" at_most \
      "$(count_where "$work/shot.png" 136x196+284+90 "$shirt")" 0
    check "labels drawn" at_least "$(count_where "$work/shot.png" 480x24+0+52 \
      'r>0.9 && g>0.9 && b>0.9')" 200
    check "the shader loaded" bash -c "! grep -q 'KIVO SHADER error' '$work/log'"
    ;;
  name_entry)
    # The field's box (400 x 40 at 40, 130): dark blue inside a light steel
    # blue outline, the prompt in grey above it, and the gold caret at the
    # start of the empty text (x 50).
    fill='abs(r-0.08)<0.03 && abs(g-0.08)<0.03 && abs(b-0.24)<0.03'
    outline='abs(r-0.69)<0.04 && abs(g-0.77)<0.04 && abs(b-0.87)<0.04'
    caret='r>0.9 && g>0.7 && g<0.95 && b<0.25'
    ink='r>0.9 && g>0.9 && b>0.9' # the text, in white
    check "the field's box" at_least "$(count_where "$work/shot.png" 390x30+45+135 "$fill")" 9000
    check "the field's outline" at_least "$(count_where "$work/shot.png" 400x2+40+130 "$outline")" 700
    check "the prompt" at_least "$(count_where "$work/shot.png" 200x24+40+100 \
      'abs(r-0.5)<0.05 && abs(g-0.5)<0.05 && abs(b-0.5)<0.05')" 40
    check "the caret at the start" at_least "$(count_where "$work/shot.png" 6x40+47+130 "$caret")" 20
    check "no text yet" at_most "$(count_where "$work/shot.png" 390x36+45+132 "$ink")" 0
    interacting || return 0
    # The leftmost column of caret in the field, in window pixels (-1: none).
    caret_x() {
      local bbox
      bbox="$(convert "$1" -alpha off -crop 400x40+40+130 +repage -fx "($caret) ? 1 : 0" \
        -format '%@' info:)"
      [[ "$bbox" =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+ ]] && [ "${BASH_REMATCH[1]}" -lt 400 ] &&
        echo $((40 + BASH_REMATCH[2])) || echo -1
    }
    # Each key changes the field once; the example logs its text and caret
    # (a byte offset) then. The characters no key carries (accents, emoji)
    # get spare keys of their own for the whole check: left to xdotool, each
    # press would borrow a key and hand it back at once, and a busy program
    # reading the press after that finds no character on it.
    spare_keys=($(xmodmap -pke | awk 'NF == 3 && $2 > 8 {print $2}'))
    check "spare keys for the typed characters" at_least "${#spare_keys[@]}" 4
    key_index=0
    for keysym in eacute U0301 U1F1EB U1F1F7; do
      xmodmap -e "keycode ${spare_keys[$key_index]} = $keysym $keysym"
      key_index=$((key_index + 1))
    done
    steps=0
    step() {
      local want="$1" line
      shift
      xdotool key "$@"
      steps=$((steps + 1))
      for _ in $(seq $((KIVO_WAIT * 10))); do
        [ "$(grep -c '^name_entry: text ' "$work/log")" -ge "$steps" ] && break
        sleep 0.1
      done
      line="$(grep '^name_entry: text ' "$work/log" | sed -n "${steps}p")"
      check "$* gives '$want' (got '${line#name_entry: text }')" [ "$line" = "name_entry: text $want" ]
    }
    step "J caret 1" J
    step "Jo caret 2" o
    step "Jos caret 3" s
    step "José caret 5" eacute
    sleep 0.3
    shot "$work/typed.png"
    check "the name is drawn in the field" at_least "$(count_where "$work/typed.png" 390x36+45+132 "$ink")" 60
    typed_caret="$(caret_x "$work/typed.png")"
    check "the caret follows the text (x $typed_caret)" at_least "$typed_caret" 80
    step "José caret 3" Left
    step "José caret 2" Left
    sleep 0.3
    shot "$work/left.png"
    left_caret="$(caret_x "$work/left.png")"
    # Two characters of the built-in font are some 20 pixels.
    check "Left moved the caret left ($typed_caret -> $left_caret)" \
      bash -c "[ $left_caret -ge 50 ] && [ $left_caret -le $((typed_caret - 12)) ]"
    step "Jsé caret 1" BackSpace
    step "Jésé caret 3" eacute
    step "Jéé caret 3" Delete
    # An e with a combining acute typed after it: one character of 3 bytes.
    step "Jéeé caret 4" e
    step $'J\xc3\xa9e\xcc\x81\xc3\xa9 caret 6' U0301
    # Two regional indicators, F and R, make one flag of 8 bytes.
    step $'J\xc3\xa9e\xcc\x81\xf0\x9f\x87\xab\xc3\xa9 caret 10' U1F1EB
    step $'J\xc3\xa9e\xcc\x81\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xc3\xa9 caret 14' U1F1F7
    step $'J\xc3\xa9e\xcc\x81\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xc3\xa9 caret 6' Left
    step $'J\xc3\xa9\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xc3\xa9 caret 3' BackSpace
    xdotool key Return
    for _ in $(seq $((KIVO_WAIT * 10))); do
      grep -q '^name_entry: accepted ' "$work/log" && break
      sleep 0.1
    done
    check "Enter accepts the name" grep -qx $'name_entry: accepted J\xc3\xa9\xf0\x9f\x87\xab\xf0\x9f\x87\xb7\xc3\xa9' "$work/log"
    check "nothing refused" bash -c "! grep -q 'KIVO TEXT error' '$work/log'"
    ;;
  particles)
    # Nothing but the particles is warm or grey: the fire (at x 110, rising
    # from y 380) in yellows, oranges and reds, the smoke (at x 320) in greys
    # brighter than the background, the sparks (at x 530) pale yellow to orange.
    warm='r>0.5 && r>g+0.15 && g>b && b<0.35'
    grey='r>0.12 && r<0.8 && abs(r-g)<0.03 && abs(g-b)<0.03'
    check "the fire is warm" at_least "$(count_where "$work/shot.png" 160x250+30+150 "$warm")" 1500
    check "no fire over the smoke" at_most "$(count_where "$work/shot.png" 120x300+260+80 "$warm")" 0
    check "the smoke is grey" at_least "$(count_where "$work/shot.png" 220x330+210+60 "$grey")" 2000
    spark='r>0.8 && g>0.4 && r>b+0.25'
    check "the sparks" at_least "$(count_where "$work/shot.png" 220x400+420+0 "$spark")" 20
    check "labels drawn" at_least "$(count_where "$work/shot.png" 640x24+0+424 \
      'r>0.9 && g>0.9 && b>0.9')" 150
    check "no particle error" bash -c "! grep -q 'KIVO PARTICLES error' '$work/log'"
    interacting || return 0
    # The particles move: a moment later the fire and the smoke look otherwise.
    sleep 0.3
    shot "$work/later.png"
    for region in 160x250+30+150 220x330+210+60; do
      check "the picture changes in $region" at_least "$(changed "$work/shot.png" "$work/later.png" \
        "$region")" 300
    done
    ;;
  animation)
    # The walker (32 x 48 frames at scale 2) walks along y 200..296 between
    # x 16 and 320; the same frame is shown at scale 4 at (336, 64), standing
    # still: its pixels change only when the frame does. The figure wears an
    # orange shirt (230, 120, 30) and blue trousers.
    shirt='r>0.8 && g>0.35 && g<0.6 && b<0.2'
    trousers='b>0.45 && r<0.25 && g<0.3'
    close_up=128x192+336+64
    walk_band=304x96+16+200
    # Checking only the start stopped the program: the frames need it running.
    interacting || kill -CONT "$pid" 2>/dev/null
    # Shots at uneven times (a frame lasts 0.15 s, a cycle 0.6 s), so that
    # they cannot all fall on the same frame of the cycle.
    for pause in 0.1 0.2 0.05 0.3 0.15 0; do
      shot "$work/frame-$pause.png"
      sleep "$pause"
    done
    interacting || kill -STOP "$pid" 2>/dev/null
    : >"$work/close_ups"
    for frame in "$work"/frame-*.png; do
      name="shot $(basename "$frame" .png)"
      check "$name: the close-up wears the shirt" at_least \
        "$(count_where "$frame" $close_up "$shirt")" 1500
      check "$name: the close-up wears the trousers" at_least \
        "$(count_where "$frame" $close_up "$trousers")" 400
      check "$name: the walker is drawn" at_least \
        "$(count_where "$frame" $walk_band "$shirt")" 300
      convert "$frame" -crop $close_up +repage -format '%#\n' info: >>"$work/close_ups"
    done
    # A figure whose frame never changes looks the same in every shot.
    check "the frames change over time" at_least "$(sort -u "$work/close_ups" | wc -l)" 2
    check "the frame counter drawn" at_least "$(count_where "$work/shot.png" 240x50+0+8 \
      'abs(r-154/255)<0.08 && abs(g-205/255)<0.08 && abs(b-50/255)<0.08')" 150
    check "the sheet loaded" bash -c "! grep -q 'KIVO SHEET error\\|KIVO ANIMATION error' '$work/log'"
    ;;
  atlas)
    # Fifty pictures of 20 x 20 at scale 2, ten a row, each centred in a cell
    # of 56 pixels from (44, 48); each has a hue of its own, at its centre.
    : >"$work/centres"
    for i in $(seq 0 49); do
      convert "$work/shot.png" -alpha off -format '%[pixel:p{'"$((44 + 56 * (i % 10) + 28))"','"$((48 + 56 * (i / 10) + 28))"'}]\n' \
        info: >>"$work/centres"
    done
    check "fifty pictures of fifty colours" at_least "$(sort -u "$work/centres" | wc -l)" 50
    check "no picture is the panel's colour" bash -c "! grep -q 'srgb(47,79,79)' '$work/centres'"
    # The grid alternates DEFERRED and TEXTURE each second: one draw call in
    # each, which fifty textures of their own could not do.
    interacting || kill -CONT "$pid" 2>/dev/null
    for _ in $(seq 1 30); do
      grep -q '(TEXTURE)' "$work/log" && break
      sleep 0.1
    done
    interacting || kill -STOP "$pid" 2>/dev/null
    check "one draw call in DEFERRED mode" grep -q 'atlas: 50 pictures in 1 draw call (DEFERRED)' "$work/log"
    check "one draw call in TEXTURE mode" grep -q 'atlas: 50 pictures in 1 draw call (TEXTURE)' "$work/log"
    check "the draw count shown under the grid" at_least "$(count_where "$work/shot.png" 560x30+44+358 \
      'r>0.9 && g>0.9 && b>0.9')" 100
    ;;
  tile_walk)
    # The walker (a pink tunic) starts in the middle of the view, on the path
    # heading east to a wall 240 pixels away; the camera follows it. Two
    # signs stand above the path, the west one the east one flipped.
    tunic='r>0.85 && g<0.3 && b>0.7'
    grass='g>r+0.15 && g>b+0.15'
    stone='abs(r-g)<0.06 && abs(g-b)<0.08 && r>0.42 && r<0.7'
    ink='r>0.15 && r<0.32 && g<0.22 && b<0.12'
    check "the walker in the middle" at_least "$(count_where "$work/shot.png" 40x40+300+220 "$tunic")" 120
    check "grass around it" at_least "$(count_where "$work/shot.png" 640x440+0+40 "$grass")" 100000
    check "the wall ahead drawn" at_least "$(count_where "$work/shot.png" 32x300+560+80 "$stone")" 3000
    # An arrow's head is on the side it points to.
    east_left="$(count_where "$work/shot.png" 16x32+368+192 "$ink")"
    east_right="$(count_where "$work/shot.png" 16x32+384+192 "$ink")"
    west_left="$(count_where "$work/shot.png" 16x32+240+192 "$ink")"
    west_right="$(count_where "$work/shot.png" 16x32+256+192 "$ink")"
    check "the east sign points east ($east_left | $east_right)" at_least "$((east_right - east_left))" 10
    check "the flipped sign points west ($west_left | $west_right)" at_least "$((west_left - west_right))" 10
    check "the map loaded" bash -c "! grep -q 'KIVO TILEMAP error' '$work/log'"
    interacting || return 0
    # Walked east in short presses, each followed by a look, until two looks
    # in a row are the same: the walker has stopped.
    cp "$work/shot.png" "$work/before.png"
    cp "$work/shot.png" "$work/last.png"
    still=0
    for _ in $(seq 150); do
      xdotool keydown Right
      sleep 0.05
      xdotool keyup Right
      sleep 0.05
      shot "$work/walk.png"
      if [ "$(changed "$work/last.png" "$work/walk.png" 640x440+0+40)" -eq 0 ]; then
        still=$((still + 1))
        [ "$still" -ge 3 ] && break
      else
        still=0
      fi
      cp "$work/walk.png" "$work/last.png"
    done
    check "the view scrolled" at_least "$(changed "$work/before.png" "$work/walk.png" 640x440+0+40)" 20000
    check "the walker stopped" at_least "$still" 3
    check "the walker still in the middle" at_least \
      "$(count_where "$work/walk.png" 40x40+300+220 "$tunic")" 120
    # Stopped by the wall: its stones right beside the walker, not across the view.
    check "the wall right beside the walker" at_least \
      "$(count_where "$work/walk.png" 12x20+346+230 "$stone")" 100
    ;;
  meshes)
    # The hexagon (radius 70 at 100, 120) in green (0.2, 0.8, 0.3); the
    # pentagon's white outline (radius 70 at 260, 120) with its hole; the
    # waving flag (200 x 200 at 380, 40) in magenta and cyan squares; the
    # triangle (60..300, 250..440) red, green and blue at its corners and
    # mixed between; the two sprites (64 x 64 at 330 and 520, 300).
    check "the polygon is filled" at_least "$(count_where "$work/shot.png" 150x150+25+45 \
      'abs(r-0.2)<0.05 && abs(g-0.8)<0.05 && abs(b-0.3)<0.05')" 11000
    check "the outline is drawn" at_least "$(count_where "$work/shot.png" 150x150+185+45 \
      'r>0.9 && g>0.9 && b>0.9')" 1500
    check "the outline has its hole" at_most "$(count_where "$work/shot.png" 40x40+240+100 \
      'r>0.5 && g>0.5 && b>0.5')" 0
    magenta='r>0.8 && g<0.2 && b>0.8'
    cyan='r<0.2 && g>0.8 && b>0.8'
    check "the flag shows magenta" at_least "$(count_where "$work/shot.png" 210x220+375+28 "$magenta")" 15000
    check "the flag shows cyan" at_least "$(count_where "$work/shot.png" 210x220+375+28 "$cyan")" 15000
    check "the triangle's red corner" at_least "$(count_where "$work/shot.png" 30x12+75+425 \
      'r>0.6 && g<0.35 && b<0.35')" 150
    check "the triangle's blue top" at_least "$(count_where "$work/shot.png" 16x20+172+262 \
      'b>0.6 && r<0.35 && g<0.35')" 100
    check "the triangle's colours mix" at_least "$(count_where "$work/shot.png" 60x40+150+360 \
      'r>0.15 && g>0.15 && b>0.15 && r<0.6 && g<0.6 && b<0.6')" 1500
    check "the sprites are drawn" at_least "$(count_where "$work/shot.png" 64x64+330+300 "$magenta")" 1500
    check "the second sprite is drawn" at_least "$(count_where "$work/shot.png" 64x64+520+300 "$cyan")" 1500
    check "no mesh refused" bash -c "! grep -q 'renderMesh\\|renderPolygon' '$work/log'"
    ;;
  esac
}
# Checking only the start needs nothing more from the program until Escape:
# stopped meanwhile, it leaves the processor to the picture checks.
interacting || kill -STOP "$pid" 2>/dev/null
check_example
kill -CONT "$pid" 2>/dev/null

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
