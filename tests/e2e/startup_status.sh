#!/usr/bin/env bash
# The exit status tells a launcher what happened: 1 with a line naming the
# cause when the game could not start (no display, too old an OpenGL, shader
# programs that do not build), 2 with the usage for an unknown option, 0 for
# --help and after a normal quit (the Exit button, Escape).
# Usage: startup_status.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: startup_status.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"

kivo_private_session status

# run_start <what> <expected status> <env assignments...> -- <arguments...>;
# then each further check reads $log. The game runs from the bin folder.
run_start() {
  local what="$1" expected="$2" status=0
  shift 2
  local env_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    env_args+=("$1")
    shift
  done
  shift
  log="$work/$(echo "$what" | tr -c 'a-zA-Z0-9' '_').log"
  (cd "$bin" && env "${env_args[@]}" timeout "$KIVO_WAIT" ./KIVOGame "$@") >"$log" 2>&1 || status=$?
  problems=""
  [ "$status" = "$expected" ] || problems+=" exit status $status, not $expected;"
}
has_line() { grep -qF -- "$1" "$log" || problems+=" no line with '$1';"; }
lacks_line() { ! grep -qF -- "$1" "$log" || problems+=" a line with '$1';"; }

run_start "--help prints the usage" 0 -- --help
has_line "Usage: KIVOGame [--vsync]"
has_line "--vsync"
lacks_line "Initialising File IO"
report "--help prints the usage and exits 0" "$problems" "$log"

run_start "an unknown option" 2 -- --fullscreen
has_line "KIVOGame: unknown option '--fullscreen'"
has_line "Usage: KIVOGame [--vsync]"
lacks_line "Initialising File IO"
report "an unknown option prints the usage and exits 2" "$problems" "$log"

run_start "no display" 1 -u DISPLAY --
has_line "KIVO RENDERER error: init: cannot start the window system"
has_line "KIVO Game could not start"
lacks_line "SETUP COMPLETE"
report "no display: status 1 and a line saying so" "$problems" "$log"

run_start "OpenGL 3.3" 1 MESA_GL_VERSION_OVERRIDE=3.3 --
has_line "KIVO RENDERER error: init: OpenGL 4.1 core profile is required; this system offers 3.3"
lacks_line "SETUP COMPLETE"
report "OpenGL 3.3: status 1 and a line naming the requirement and what is offered" \
  "$problems" "$log"

run_start "GLSL 3.30" 1 MESA_GLSL_VERSION_OVERRIDE=330 --
grep -qE -- "^\| ERROR::(SHADER: compile|GLShader: Link)-time error" "$log" ||
  problems+=" no compile or link block;"
has_line "KIVO RENDERER error: init: the text shader program did not build"
has_line "KIVO RENDERER error: init: the sprite shader program did not build"
lacks_line "SETUP COMPLETE"
report "shaders that do not build: status 1, the driver's log and the programs named" \
  "$problems" "$log"

# A normal quit through the main menu's Exit button.
log="$work/exit-button.log"
kivo_launch "$bin" "$log"
problems=""
if kivo_find_window && kivo_wait_for_menu "$bin/data" "$work/exit-menu.png"; then
  kivo_click 528 434
  kivo_wait_exit "$KIVO_WAIT"
  [ "$KIVO_STATUS" = 0 ] || problems+=" exit status $KIVO_STATUS, not 0;"
else
  problems+=" no window or no main menu;"
fi
report "the Exit button quits with status 0" "$problems" "$log"

# --vsync starts the game as usual; Escape quits with 0.
log="$work/vsync.log"
(cd "$bin" && exec ./KIVOGame --vsync) >"$log" 2>&1 &
KIVO_PID=$!
problems=""
if kivo_find_window && kivo_wait_for_menu "$bin/data" "$work/vsync-menu.png"; then
  kivo_key Escape
  kivo_wait_exit "$KIVO_WAIT"
  [ "$KIVO_STATUS" = 0 ] || problems+=" exit status $KIVO_STATUS, not 0;"
  has_line "SETUP COMPLETE"
else
  problems+=" no window or no main menu;"
fi
report "--vsync starts the game; Escape quits with status 0" "$problems" "$log"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
