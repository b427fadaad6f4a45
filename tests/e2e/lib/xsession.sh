# Helpers for driving the game through real X input events on a virtual or
# real display. Sourced by the end-to-end tests and by scripts/play.sh.
# Game coordinates equal window pixels: the window opens at the game's
# logical size (1056 by 672).

# How long, in seconds, a script waits for the game to show what it checks
# next: a sanitizer build on a machine busy with other work draws its first
# frames many times slower than a release build on an idle one.
KIVO_WAIT="${KIVO_WAIT:-60}"

# Starts Xvfb on a free display number and exports DISPLAY; the server is
# stopped by kivo_stop_xvfb. The server picks the number itself and reports
# it, so two scripts starting at once never end up on the same display.
kivo_start_xvfb() {
  local fifo n=""
  fifo="$(mktemp -u "${TMPDIR:-/tmp}/kivo-xvfb.XXXXXX")"
  mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  KIVO_XVFB_PID=$!
  read -r -t 20 n <"$fifo"
  rm -f "$fifo"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

kivo_stop_xvfb() {
  if [ -n "${KIVO_XVFB_PID:-}" ]; then
    kill "$KIVO_XVFB_PID" 2>/dev/null || true
    wait "$KIVO_XVFB_PID" 2>/dev/null || true
    KIVO_XVFB_PID=""
  fi
}

# The environment the game needs on a machine without a GPU or sound card.
kivo_headless_env() {
  [ -e /dev/snd ] || export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  export MESA_GL_VERSION_OVERRIDE="${MESA_GL_VERSION_OVERRIDE:-4.1}"
  export MESA_GLSL_VERSION_OVERRIDE="${MESA_GLSL_VERSION_OVERRIDE:-410}"
}

# Starts the game from its bin folder ($1), logging to $2; sets KIVO_PID.
kivo_launch() {
  local bin="$1" log="$2"
  (cd "$bin" && exec ./KIVOGame) >"$log" 2>&1 &
  KIVO_PID=$!
}

# Waits until the game's window is mapped and titled, then focuses it;
# sets KIVO_WID and the window's screen position KIVO_WX, KIVO_WY.
kivo_find_window() {
  local timeout="${1:-$KIVO_WAIT}" _ wid=""
  for _ in $(seq $((timeout * 10))); do
    wid="$(xdotool search --onlyvisible --name '^KIVO Game$' 2>/dev/null | head -n1 || true)"
    [ -n "$wid" ] && break
    if ! kill -0 "$KIVO_PID" 2>/dev/null; then
      echo "the game exited before its window appeared" >&2
      return 1
    fi
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no game window after ${timeout}s" >&2; return 1; }
  KIVO_WID="$wid"
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  KIVO_WX="$X"
  KIVO_WY="$Y"
  # There is no window manager under Xvfb: focus directly, do not activate.
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
}

# kivo_shot_until <file> <seconds> <test> [arguments...]: takes screenshots
# into <file> until `<test> <file> arguments...` passes. False when the
# deadline passes or the game ($KIVO_PID) has exited first; the test is then
# run once more on the last screenshot, so that it says what it saw.
kivo_shot_until() { kivo_poll_shots "" "$@"; }

# The same, with the game standing still while each screenshot is taken and
# looked at: on a busy machine that takes seconds, and the game would run on
# past a short-lived sight (a frame counts at most a quarter of a second of
# game time, so the frame that spans the pause moves it on by little).
kivo_still_shot_until() { kivo_poll_shots pause "$@"; }

# kivo_still_shot_every <running seconds> <file> <seconds> <test> ...: the
# same, letting the game run only that long between screenshots, so that few
# frames pass between two looks: for sights that last a tenth of a second of
# game time, such as the flash of a hit.
kivo_still_shot_every() {
  local running="$1"
  shift
  kivo_poll_shots "pause:$running" "$@"
}

kivo_poll_shots() {
  local pause="${1%%:*}" interval=0.2 out="$2" deadline=$((SECONDS + $3)) passed
  [ "$1" != "${1#*:}" ] && interval="${1#*:}"
  shift 3
  while :; do
    [ -n "$pause" ] && kivo_pause
    passed=1
    kivo_shot "$out" && "$1" "$out" "${@:2}" 2>/dev/null && passed=0
    [ -n "$pause" ] && kivo_resume
    [ "$passed" = 0 ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || break
    if [ -n "${KIVO_PID:-}" ] && ! kill -0 "$KIVO_PID" 2>/dev/null; then
      echo "  the game exited" >&2
      break
    fi
    if [ "$interval" = 0.2 ]; then
      sleep "$interval"
    else
      kivo_nap "$interval"
    fi
  done
  [ -f "$out" ] && "$1" "$out" "${@:2}"
  return 1
}

# Waits $1 seconds without starting a process: on a busy machine starting
# `sleep` alone can take longer than the few hundredths of a second asked
# for. The wait reads from a pipe that nobody writes to.
kivo_nap() {
  if [ -z "${KIVO_NAP_FD:-}" ]; then
    local fifo
    fifo="$(mktemp -u "${TMPDIR:-/tmp}/kivo-nap.XXXXXX")"
    mkfifo "$fifo" || { sleep "$1"; return; }
    exec {KIVO_NAP_FD}<>"$fifo"
    rm -f "$fifo"
  fi
  read -r -t "$1" -u "$KIVO_NAP_FD" _ || true
}

# Stops and continues the game ($KIVO_PID), when there is one.
kivo_pause() { [ -z "${KIVO_PID:-}" ] || kill -STOP "$KIVO_PID" 2>/dev/null || true; }
kivo_resume() { [ -z "${KIVO_PID:-}" ] || kill -CONT "$KIVO_PID" 2>/dev/null || true; }

# kivo_wait_for_menu <data folder> <file>: waits for the main menu's title,
# leaving the screenshot that shows it in <file>. The game's loop is then
# running and reads the input sent to it.
kivo_wait_for_menu() {
  kivo_shot_until "$2" "$KIVO_WAIT" kivo_shows 528 100 "$1/UI/MenuTitle.png" 300 43
}

# Moves the pointer to game position (x, y) and clicks the left button.
kivo_click() {
  xdotool mousemove --window "$KIVO_WID" "$1" "$2"
  sleep 0.15
  xdotool click 1
}

kivo_key() { xdotool key --delay 60 "$@"; }
kivo_keydown() { xdotool keydown "$@"; }
kivo_keyup() { xdotool keyup "$@"; }

# Saves the game window's part of the screen as $1.
kivo_shot() {
  import -window root -crop "1056x672+$KIVO_WX+$KIVO_WY" +repage "$1"
}

# Prints the colour at (x, y) of picture $1 as "r g b" (0..255).
kivo_pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}

# Mean colour of a region WxH+X+Y of picture $1 as "r g b" (0..255).
kivo_region_mean() {
  convert "$1" -crop "$2" +repage -resize 1x1! -depth 8 -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:
}

# Number of pixels that differ (by more than 8%) between the same region
# WxH+X+Y of pictures $1 and $2.
kivo_region_diff() {
  local a="$1" b="$2" region="$3" tmp
  tmp="$(mktemp -d)"
  convert "$a" -alpha remove -alpha off -crop "$region" +repage "$tmp/a.png"
  convert "$b" -background black -alpha remove -alpha off -crop "$region" +repage "$tmp/b.png"
  compare -metric AE -fuzz 8% "$tmp/a.png" "$tmp/b.png" null: 2>&1 | sed 's/[^0-9].*//'
  rm -rf "$tmp"
}

# Number of pixels of region WxH+X+Y of $1 within 10% of colour "r g b".
kivo_count_colour() {
  local pic="$1" region="$2" r g b
  read -r r g b <<<"$3"
  convert "$pic" -alpha off -crop "$region" +repage -fuzz 10% -fill white -opaque "rgb($r,$g,$b)" \
    -fill black +opaque white -colorspace gray -format '%[fx:int(mean*w*h+.5)]' info:
}

# Waits up to $1 seconds for the game to exit and sets KIVO_STATUS to its
# exit status ("timeout" if it is still running). Not for use inside $(...):
# only the shell that started the game can collect its status.
kivo_wait_exit() {
  local timeout="$1" _
  KIVO_STATUS="timeout"
  for _ in $(seq $((timeout * 10))); do
    if ! kill -0 "$KIVO_PID" 2>/dev/null; then
      KIVO_STATUS=0
      wait "$KIVO_PID" || KIVO_STATUS=$?
      KIVO_PID=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Colour of picture $1 at (x, y) composited over black and scaled by the
# opacity $4 (default 1), as "r g b": what the game shows for that picture
# drawn at its own size over the black clear colour.
kivo_asset_pixel() {
  local opacity="${4:-1}"
  convert "$1" -background black -alpha remove -alpha off -crop "1x1+$2+$3" +repage -depth 8 \
    -format "%[fx:int(255*r*$opacity+.5)] %[fx:int(255*g*$opacity+.5)] %[fx:int(255*b*$opacity+.5)]" info:
}

# Whether two "r g b" colours differ by at most $3 (default 20) per channel.
kivo_colours_near() {
  local tolerance="${3:-20}" a b i
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    [ "${d#-}" -le "$tolerance" ] || return 1
  done
  return 0
}

# Whether the screenshot $1 at (x, y) shows picture $4 at (ax, ay) with
# opacity $7 (default 1).
kivo_shows() {
  local got want
  got="$(kivo_pixel "$1" "$2" "$3")"
  want="$(kivo_asset_pixel "$4" "$5" "$6" "${7:-1}")"
  if kivo_colours_near "$got" "$want" "${8:-20}"; then
    return 0
  fi
  echo "  at ($2, $3): screen $got, expected $want from $(basename "$4")" >&2
  return 1
}

# Finds the player in screenshot $1 by the blue of its shirt, the only such
# colour in the starting room above its pool of water, and prints the
# sprite's top-left corner and the number of matching pixels ("x y n"), or
# "none".
kivo_find_player() {
  # Shirt pixels of the character picture centre on (16.5, 28) of its 34 x 49.
  convert "$1" -crop 600x320+228+150 +repage -alpha off -fuzz 12% -fill white \
    -opaque 'rgb(35,64,143)' -fill black +opaque white -colorspace gray txt:- |
    awk -F'[,: ]+' '/#FFFFFF|gray\(255\)/ {sx += $1; sy += $2; n++}
      END {if (n >= 40) printf "%d %d %d\n", sx / n + 228 - 16.5, sy / n + 150 - 28, n; else print "none"}'
}

# Finds the player anywhere in screenshot $1 of the room whose picture is $2:
# the pixels of its shirt's blue that the room picture does not have there.
# Prints the sprite's top-left corner and the number of such pixels
# ("x y n"), or "none".
kivo_find_player_in_room() {
  local tmp
  tmp="$(mktemp -d)"
  convert "$1" -alpha off -fuzz 12% -fill white -opaque 'rgb(35,64,143)' -fill black +opaque white \
    "$tmp/shot.png"
  convert "$2" -background black -alpha remove -alpha off -fuzz 12% -fill white \
    -opaque 'rgb(35,64,143)' -fill black +opaque white "$tmp/room.png"
  convert "$tmp/shot.png" "$tmp/room.png" -compose minus_src -composite -colorspace gray \
    -threshold 50% txt:- |
    awk -F'[,: ]+' '/#FFFFFF|gray\(255\)|\(255\)/ {sx += $1; sy += $2; n++}
      END {if (n >= 40) printf "%d %d %d\n", sx / n - 16.5, sy / n - 28, n; else print "none"}'
  rm -rf "$tmp"
}

# The common start of a script that runs the game on a display of its own:
# a scratch folder in $work (named after $1) that is removed at exit with the
# game and the display, a private virtual display, the headless environment,
# and a private HOME for the write directory. Sets failures=0.
kivo_private_session() {
  work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-e2e-$1.XXXXXX")"
  failures=0
  trap kivo_end_private_session EXIT
  unset DISPLAY
  kivo_start_xvfb || exit 1
  kivo_headless_env
  export HOME="$work/home"
  # The write directory follows XDG_DATA_HOME first, which the suite sets for
  # all its tests: scripts running side by side would share it.
  export XDG_DATA_HOME="$HOME/.local/share"
  mkdir -p "$HOME" "$XDG_DATA_HOME"
}

kivo_end_private_session() {
  if [ -n "${KIVO_PID:-}" ] && kill -0 "$KIVO_PID" 2>/dev/null; then
    kill "$KIVO_PID" 2>/dev/null || true
    kill -CONT "$KIVO_PID" 2>/dev/null || true
  fi
  kivo_stop_xvfb
  rm -rf "$work"
}

# Waits up to $2 seconds for the first room (picture $1) to be on screen,
# leaving the last screenshot in $work/room.png.
kivo_wait_for_room() {
  kivo_shot_until "$work/room.png" "$2" kivo_shows 700 60 "$1" 700 60
}
