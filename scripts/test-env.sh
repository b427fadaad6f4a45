# Sourced by the scripts: a display, a silent audio device and a private home
# for the write directory, so that tests never touch the real one.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset > /dev/null 2>&1 &
  KIVO_XVFB_PID=$!
  trap 'kill $KIVO_XVFB_PID 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export MESA_GL_VERSION_OVERRIDE=4.1
export MESA_GLSL_VERSION_OVERRIDE=410
export LIBGL_ALWAYS_SOFTWARE=1
KIVO_TEST_HOME="$(mktemp -d)"
export HOME="$KIVO_TEST_HOME"
export XDG_DATA_HOME="$KIVO_TEST_HOME/.local/share"
