#!/usr/bin/env bash
# A machine without a sound device still plays the game, silently: with
# SDL_AUDIODRIVER unset and no device to be found, and with a driver that
# does not exist, the game reaches the main menu, starts a run and shows the
# first room, then quits with status 0.
# Usage: no_sound.sh <bin folder>
set -uo pipefail
bin="$(cd "${1:?usage: no_sound.sh <bin folder>}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/lib/xsession.sh"
source "$here/lib/checks.sh"

kivo_private_session sound

# play_without_sound <what> <env assignments...>: starts the game, clicks
# Start, waits out the countdown and checks the first room is shown.
play_without_sound() {
  local what="$1" log="$work/$2.log" problems=""
  shift 2
  (cd "$bin" && exec env "$@" ./KIVOGame) >"$log" 2>&1 &
  KIVO_PID=$!
  if kivo_find_window; then
    kivo_wait_for_menu "$bin/data" "$work/menu.png" || problems+=" no main menu;"
    kivo_click 528 284
    # The countdown lasts 8 seconds; a loaded machine may take longer to show the room.
    kivo_wait_for_room "$bin/data/Rooms/NESW.png" $((8 + KIVO_WAIT)) ||
      problems+=" no first room after the countdown;"
    kivo_key Escape
    kivo_wait_exit "$KIVO_WAIT"
    [ "$KIVO_STATUS" = 0 ] || problems+=" exit status $KIVO_STATUS, not 0;"
  else
    problems+=" no window;"
  fi
  grep -q "^SETUP COMPLETE$" "$log" || problems+=" no SETUP COMPLETE;"
  [ "$(grep -c "^KIVO AUDIO " "$log")" -le 1 ] || problems+=" more than one audio line;"
  CASE_LOG="$log"
  CASE_PROBLEMS="$problems"
}

# Every way SDL could still reach a device here points nowhere, so the case
# is the same on a machine that has a sound card.
play_without_sound "no device" no-device -u SDL_AUDIODRIVER AUDIODEV=/nonexistent/kivo-audio \
  PULSE_SERVER=unix:/nonexistent/kivo-pulse PIPEWIRE_REMOTE=kivo-no-such-remote \
  JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=kivo-no-such-server
if ! grep -q "^KIVO AUDIO warning: load: no sound device (.*); the game plays without sound$" "$CASE_LOG"; then
  CASE_PROBLEMS+=" no line saying the game plays without sound;"
fi
report "SDL_AUDIODRIVER unset and no device: the game plays silently" "$CASE_PROBLEMS" "$CASE_LOG"

play_without_sound "a driver that does not exist" bogus-driver SDL_AUDIODRIVER=bogus
if ! grep -q "^KIVO AUDIO warning: load: no sound device (.*bogus.*); the game plays without sound$" "$CASE_LOG"; then
  CASE_PROBLEMS+=" no line saying the game plays without sound;"
fi
report "SDL_AUDIODRIVER=bogus: the game plays silently" "$CASE_PROBLEMS" "$CASE_LOG"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
