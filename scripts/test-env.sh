# Sourced by the scripts: a display, a silent audio device and a private home
# for the write directory, so that tests never touch the real one.
if [ -z "${DISPLAY:-}" ]; then
  source "$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/e2e/lib/xsession.sh"
  kivo_start_xvfb
  trap kivo_stop_xvfb EXIT
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export MESA_GL_VERSION_OVERRIDE=4.1
export MESA_GLSL_VERSION_OVERRIDE=410
export LIBGL_ALWAYS_SOFTWARE=1
KIVO_TEST_HOME="$(mktemp -d)"
export HOME="$KIVO_TEST_HOME"
export XDG_DATA_HOME="$KIVO_TEST_HOME/.local/share"
