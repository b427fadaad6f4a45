#!/usr/bin/env bash
# Builds the engine, the game and every example for the browser, one page each
# in build/web/<name>/. The C libraries the engine links are built from
# Debian's source packages with emscripten, once, into build/web-deps/.
#   scripts/web.sh            everything
#   scripts/web.sh deps       only the libraries
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$root/build/web-deps"
jobs="${KIVO_WEB_JOBS:-3}"
what="${1:-all}"

say() { echo "web: $*"; }
# Both builds go through the compiler cache where there is one (it serves emcc too).
launchers=()
if command -v ccache > /dev/null; then
  launchers=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# emcc runs its JavaScript optimiser with node, which looks for Debian's node modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The source packages, by the binary package that names them, and the folder
# each unpacks into (its upstream name).
LIBRARIES=(zlib1g-dev libfreetype-dev libphysfs-dev libsdl2-dev libsdl2-mixer-dev
           libfribidi-dev libharfbuzz-dev libunistring-dev libtinyxml2-dev libzstd-dev)

install_tools() {
  local missing=()
  for package in emscripten chromium dpkg-dev python3 nodejs; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  # Whatever node is installed serves emcc; only a machine without one gets Debian's.
  if command -v node > /dev/null; then
    missing=("${missing[@]/nodejs/}")
  fi
  missing=(${missing[@]})
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs deb-src lines: the same archive and suites as the
# machine's deb lines.
add_source_lines() {
  if apt-get source --print-uris zlib1g-dev > /dev/null 2>&1; then
    return
  fi
  local list=/etc/apt/sources.list.d/kivo-web-src.sources
  say "adding deb-src lines for the machine's suites to $list"
  local suites components
  suites="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  $SUDO tee "$list" > /dev/null << EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suites $suites-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suites-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -qq
}

# The unpacked source folder of one library, fetched when missing.
source_dir() {
  local package="$1" name
  mkdir -p "$deps/src"
  name="$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Package: //p' | head -1)"
  local version
  version="$(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -V | tail -1)"
  # The folder is named without the epoch and the Debian revision.
  local upstream="${version#*:}"
  upstream="${upstream%-*}"
  upstream="${upstream%+dfsg*}"
  upstream="${upstream%.dfsg*}"
  local found
  found="$(find "$deps/src" -maxdepth 1 -type d -name "${name}-${upstream}*" | head -1)"
  if [ -z "$found" ]; then
    (cd "$deps/src" && apt-get source -qq "$name=$version" > /dev/null 2>&1) ||
      { echo "web: apt-get source $name=$version failed" >&2; return 1; }
    found="$(find "$deps/src" -maxdepth 1 -type d -name "${name}-${upstream}*" | head -1)"
  fi
  echo "$found"
}

# Every library installs into one prefix; a stamp per library and version
# says it is there.
prefix="$deps/prefix"
stamp_for() { echo "$deps/$(basename "$1").built"; }

emcmake_build() {
  local src="$1"; shift
  local build="$deps/build/$(basename "$src")"
  rm -rf "$build"
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
    > "$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --build "$build" --parallel "$jobs" >> "$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --install "$build" >> "$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
}

# The packaged configure scripts predate emscripten's triple; a 32-bit Linux
# host is what emcc's target looks like to them (ILP32, little-endian, libc).
autotools_build() {
  local src="$1"; shift
  local build="$deps/build/$(basename "$src")"
  rm -rf "$build" && mkdir -p "$build"
  # Debian's patches leave the autotools' inputs newer than their outputs;
  # the packaged outputs are what is built.
  (cd "$src" && touch aclocal.m4 && touch configure &&
    find . \( -name Makefile.in -o -name config.h.in \) -exec touch {} +)
  (cd "$build" && emconfigure "$src/configure" --prefix="$prefix" --host=i686-pc-linux-gnu \
    --disable-shared --enable-static "$@" > "$build.log" 2>&1 &&
    emmake make -j"$jobs" >> "$build.log" 2>&1 && emmake make install >> "$build.log" 2>&1) ||
    { tail -30 "$build.log"; return 1; }
}

# zlib's own configure script (the packaged source has no Windows files, which its CMake wants).
build_zlib() {
  local src="$1" build="$deps/build/$(basename "$1")"
  rm -rf "$build" && mkdir -p "$build"
  (cd "$build" && emconfigure "$src/configure" --static --prefix="$prefix" > "$build.log" 2>&1 &&
    emmake make -j"$jobs" libz.a >> "$build.log" 2>&1 && emmake make install >> "$build.log" 2>&1) ||
    { tail -30 "$build.log"; return 1; }
}

build_library() {
  local package="$1" src stamp
  src="$(source_dir "$package")"
  stamp="$(stamp_for "$src")"
  if [ -f "$stamp" ]; then
    say "$(basename "$src"): built already ($stamp)"
    return
  fi
  say "$(basename "$src"): building with emscripten into $prefix"
  local started=$SECONDS
  case "$package" in
    zlib1g-dev) build_zlib "$src" ;;
    libfreetype-dev)
      emcmake_build "$src" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON ;;
    libphysfs-dev)
      emcmake_build "$src" -DPHYSFS_BUILD_SHARED=OFF -DPHYSFS_BUILD_TEST=OFF ;;
    libsdl2-dev)
      emcmake_build "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF ;;
    libsdl2-mixer-dev)
      # Its own MP3 and Ogg decoders; nothing else.
      emcmake_build "$src" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_DEPS_SHARED=OFF ;;
    libharfbuzz-dev)
      emcmake_build "$src" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
        -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF ;;
    libfribidi-dev) autotools_build "$src" --disable-docs ;;
    libunistring-dev) autotools_build "$src" --disable-threads ;;
    libtinyxml2-dev) emcmake_build "$src" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF ;;
    libzstd-dev)
      # Its CMake project lives below the Makefile build.
      emcmake_build "$src/build/cmake" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF \
        -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF ;;
  esac
  touch "$stamp"
  say "$(basename "$src"): done in $((SECONDS - started)) s"
}

# The header-only libraries are Debian's own installed headers, linked into
# the prefix so that nothing else from /usr/include reaches the web build.
link_headers() {
  mkdir -p "$prefix/include"
  for dir in glm nlohmann stb; do
    [ -e "$prefix/include/$dir" ] || ln -s "/usr/include/$dir" "$prefix/include/$dir"
  done
}

build_dependencies() {
  add_source_lines
  mkdir -p "$deps/build" "$prefix"
  for package in "${LIBRARIES[@]}"; do
    build_library "$package"
  done
  link_headers
}

install_tools
build_dependencies
[ "$what" = deps ] && exit 0

# The game's and the examples' data are made by the asset generator, a
# program of this machine's: a small desktop build makes them.
host="$root/build/web-host"
build_data() {
  say "generating the game's and the examples' data in $host"
  if [ ! -f "$host/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF \
      -DKIVO_BUILD_EXAMPLES=OFF -DKIVO_BUILD_BENCHMARKS=OFF "${launchers[@]}" > "$host.configure.log" 2>&1 ||
      { cat "$host.configure.log"; exit 1; }
  fi
  cmake --build "$host" --parallel "$jobs" --target kivo_assets kivo_example_data > "$host.build.log" 2>&1 ||
    { tail -30 "$host.build.log"; exit 1; }
}

cmake_dir="$root/build/web-cmake"
build_programs() {
  say "building the engine, the game and the examples with emscripten in $cmake_dir"
  if [ ! -f "$cmake_dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$cmake_dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/web/Toolchain.cmake" \
      -DKIVO_WEB_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF \
      -DKIVO_BUILD_ASSETS=OFF -DKIVO_BUILD_BENCHMARKS=OFF "${launchers[@]}" > "$cmake_dir.configure.log" 2>&1 ||
      { cat "$cmake_dir.configure.log"; exit 1; }
  fi
  cmake --build "$cmake_dir" --parallel "$jobs" > "$cmake_dir.build.log" 2>&1 ||
    { grep -E 'error|Error' "$cmake_dir.build.log" | head -30; exit 1; }
}

out="$root/build/web"
make_pages() {
  mkdir -p "$out"
  "$root/cmake/web/make_page.sh" "$cmake_dir/bin/KIVOGame.js" "$host/bin/data" "$out/game" "KIVO Game"
  say "page game: $out/game ($(du -sh "$out/game" | cut -f1))"
  local program name data
  for program in $(find "$cmake_dir/bin" "$cmake_dir/examples" -name 'kivo_example_*.js'); do
    name="$(basename "$program" .js)"
    name="${name#kivo_example_}"
    data="$host/examples-data/$name/data"
    # An example whose data is committed beside it brings its own folder.
    [ -d "$data" ] || data="$root/examples/$name/data"
    [ -d "$data" ] || data="-"
    local files=()
    # The text example opens its font by the font package's path.
    [ "$name" = text ] && files+=(/usr/share/fonts/truetype/hermit/Hermit-bold.otf)
    "$root/cmake/web/make_page.sh" "$program" "$data" "$out/$name" "KIVO: $name" "${files[@]}"
    say "page $name: $out/$name ($(du -sh "$out/$name" | cut -f1))"
  done
}

build_data
build_programs
make_pages
say "serve the pages with: (cd $out && python3 -m http.server 8000)"
say "then open http://localhost:8000/game/ (or /first_sprite/, /breakout/, ...)"
