#!/usr/bin/env bash
# Builds the engine, the game and every example for the browser, one page each
# in build/web/<name>/. The C libraries the engine links are built from
# Debian's source packages with emscripten, once, into build/web-deps/ (kept
# while the packages' versions and the recipes below stay the same).
#   scripts/web.sh            everything
#   scripts/web.sh deps       only the libraries
#   scripts/web.sh kit        the libraries and the engine, staged as
#                             libkivo-dev carries them (build/web-kit)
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
# emcc runs its JavaScript optimiser with node, which looks for Debian's node modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

fail() { echo "web: $*" >&2; exit 1; }

# The tool chain comes with the project's other Debian packages.
mkdir -p "$root/build"
"$root/scripts/deps.sh" > "$root/build/deps.log" 2>&1 ||
  fail "scripts/deps.sh could not install the web tool chain (its output is in build/deps.log)"
for tool in emcc emcmake em-config dpkg-source; do
  command -v "$tool" > /dev/null || fail "$tool is missing: scripts/deps.sh installs the web tool chain"
done
apt-get source --print-uris zlib1g-dev > /dev/null 2>&1 ||
  fail "apt-get finds no source packages: scripts/deps.sh adds the deb-src lines"

# The libraries, by the binary package that names their source package, in
# three chains that build side by side: each library after the one it needs.
CHAINS=("zlib1g-dev libfreetype-dev libharfbuzz-dev"
        "libsdl2-dev libsdl2-mixer-dev"
        "libphysfs-dev libfribidi-dev libunistring-dev libtinyxml2-dev libzstd-dev")
prefix="$deps/prefix"
recipes="$root/cmake/web/deps"

# The source package of one binary package, as name=version.
declare -A source_of
resolve_sources() {
  local package name version
  for package in ${CHAINS[*]}; do
    name="$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Package: //p' | head -1)"
    version="$(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -V | tail -1)"
    [ -n "$name" ] && [ -n "$version" ] || fail "apt-cache knows no source package for $package"
    source_of[$package]="$name=$version"
  done
}

# The unpacked source folder of one library, fetched when missing.
source_dir() {
  local name="${1%%=*}" version="${1#*=}"
  # The folder is named without the epoch and the Debian revision.
  local upstream="${version#*:}"
  upstream="${upstream%-*}"
  upstream="${upstream%+dfsg*}"
  upstream="${upstream%.dfsg*}"
  local found
  found="$(find "$deps/src" -maxdepth 1 -type d -name "${name}-${upstream}*" | head -1)"
  if [ -z "$found" ]; then
    (cd "$deps/src" && apt-get source -qq "$name=$version" > /dev/null 2>&1) ||
      fail "apt-get source $name=$version failed"
    found="$(find "$deps/src" -maxdepth 1 -type d -name "${name}-${upstream}*" | head -1)"
  fi
  echo "$found"
}

emcmake_build() {
  local src="$1" build="$2"; shift 2
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$build" --parallel "$jobs" && cmake --install "$build"
}

# zlib's own configure script (the packaged source has no Windows files, which its CMake wants).
build_zlib() {
  local src="$1" build="$2"
  mkdir -p "$build"
  (cd "$build" && emconfigure "$src/configure" --static --prefix="$prefix" &&
    emmake make -j"$jobs" libz.a && emmake make install)
}

# One library's build, by its binary package: the source package's own
# build with its tests, programs and documents off, or one of the short
# recipes in cmake/web/deps that compile the sources without a configure
# step (see each for why).
recipe() {
  local package="$1" src="$2" build="$3"
  case "$package" in
    zlib1g-dev) build_zlib "$src" "$build" ;;
    libfreetype-dev)
      emcmake_build "$src" "$build" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON ;;
    libharfbuzz-dev)
      emcmake_build "$src" "$build" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
        -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF ;;
    libsdl2-dev) emcmake_build "$recipes/SDL2" "$build" -DSOURCE_DIR="$src" ;;
    libsdl2-mixer-dev)
      # Its own MP3 and Ogg decoders; nothing else.
      emcmake_build "$src" "$build" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_DEPS_SHARED=OFF ;;
    libphysfs-dev)
      emcmake_build "$src" "$build" -DPHYSFS_BUILD_SHARED=OFF -DPHYSFS_BUILD_TEST=OFF ;;
    libfribidi-dev) emcmake_build "$recipes/fribidi" "$build" -DSOURCE_DIR="$src" ;;
    libunistring-dev) emcmake_build "$recipes/libunistring" "$build" -DSOURCE_DIR="$src" ;;
    libtinyxml2-dev)
      emcmake_build "$src" "$build" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF ;;
    libzstd-dev)
      # Its CMake project lives below the Makefile build.
      emcmake_build "$src/build/cmake" "$build" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF \
        -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF ;;
    *) fail "no recipe for $package" ;;
  esac
}

# The cache's key: the source packages' versions, the recipes and the
# compiler. Another key starts the libraries afresh (the fetched sources stay).
recipe_key() {
  {
    for package in ${CHAINS[*]}; do echo "$package ${source_of[$package]}"; done
    declare -f emcmake_build build_zlib recipe link_headers
    find "$recipes" -type f | sort | xargs cat
    emcc --version | sed -n 1p
  } | sha256sum | cut -c1-16
}

# Every library installs into one prefix; a stamp per library says it is there.
build_library() {
  local package="$1" src name build stamp started
  src="$(source_dir "${source_of[$package]}")"
  name="$(basename "$src")"
  build="$deps/build/$name"
  stamp="$deps/stamps/$name"
  if [ -f "$stamp" ]; then
    say "$name: built already"
    return
  fi
  started=$SECONDS
  rm -rf "$build"
  recipe "$package" "$src" "$build" > "$build.log" 2>&1 || {
    tail -30 "$build.log"
    fail "$name: the web build failed (its log: $build.log)"
  }
  touch "$stamp"
  say "$name: built in $((SECONDS - started)) s"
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
  local started=$SECONDS key
  mkdir -p "$deps/src"
  resolve_sources
  key="$(recipe_key)"
  if [ "$(cat "$deps/key" 2>/dev/null)" != "$key" ]; then
    [ -f "$deps/key" ] && say "the libraries' versions or recipes changed: building them afresh"
    rm -rf "$prefix" "$deps/build" "$deps/stamps"
  fi
  mkdir -p "$prefix" "$deps/build" "$deps/stamps"
  echo "$key" > "$deps/key"
  # The sources first, one after another (apt-get's downloads).
  local package
  for package in ${CHAINS[*]}; do
    source_dir "${source_of[$package]}" > /dev/null
  done
  local pids=() chain
  for chain in "${CHAINS[@]}"; do
    (for package in $chain; do build_library "$package"; done) &
    pids+=($!)
  done
  local failed=0 pid
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  [ $failed -eq 0 ] || exit 1
  link_headers
  say "libraries ready in $prefix ($((SECONDS - started)) s)"
}

build_dependencies
[ "$what" = deps ] && exit 0

# The game's and the examples' data are made by the asset generator, a
# program of this machine's: a small desktop build makes them.
host="$root/build/web-host"
build_data() {
  local started=$SECONDS
  say "generating the game's and the examples' data in $host"
  if [ ! -f "$host/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF \
      -DKIVO_BUILD_EXAMPLES=OFF -DKIVO_BUILD_BENCHMARKS=OFF "${launchers[@]}" > "$host.configure.log" 2>&1 ||
      { cat "$host.configure.log"; exit 1; }
  fi
  cmake --build "$host" --parallel "$jobs" --target kivo_assets kivo_example_data > "$host.build.log" 2>&1 ||
    { tail -30 "$host.build.log"; exit 1; }
  say "data ready ($((SECONDS - started)) s)"
}

cmake_dir="$root/build/web-cmake"
build_programs() {
  local started=$SECONDS
  say "building the engine, the game and the examples with emscripten in $cmake_dir"
  # Configured at every run, so that a tree an earlier version of this
  # script configured takes these options too. No API reference (the
  # desktop's package has it; OFF stops the search). -O2, as the desktop's
  # tests have it: linking a page with -O3 takes emcc's optimiser twice as
  # long (here 31 s against 16 s a program) for no smaller a page.
  # KIVO_WEB_LINK=-O1 links the pages without the post-link optimiser: the
  # same compiled code in a page a tenth larger, linked in a sixteenth of the
  # processor time (the suite's pages; what is shipped keeps -O2).
  cmake -S "$root" -B "$cmake_dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/web/Toolchain.cmake" \
    -DKIVO_WEB_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=${KIVO_WEB_LINK:-}" \
    "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DKIVO_BUILD_TESTS=OFF -DKIVO_BUILD_ASSETS=OFF \
    -DKIVO_BUILD_BENCHMARKS=ON -DKIVO_DOXYGEN=OFF "${launchers[@]}" \
    > "$cmake_dir.configure.log" 2>&1 || { cat "$cmake_dir.configure.log"; exit 1; }
  # The kit needs the engine only; the pages need every program.
  local targets=()
  [ "$what" = kit ] && targets=(--target kivo_engine)
  cmake --build "$cmake_dir" --parallel "$jobs" "${targets[@]}" > "$cmake_dir.build.log" 2>&1 ||
    { grep -E 'error|Error' "$cmake_dir.build.log" | head -30; exit 1; }
  say "programs built ($((SECONDS - started)) s)"
}

# What libkivo-dev carries for the web (/usr/share/kivo/web): the engine's
# web install, the libraries it links, the toolchain file and the page maker.
# A game's project finds all of it through the toolchain file alone.
kit="$root/build/web-kit"
stage_kit() {
  rm -rf "$kit"
  cmake --install "$cmake_dir" --prefix "$kit" --component dev > "$kit.log" 2>&1 ||
    { cat "$kit.log"; exit 1; }
  # The guide, the examples and kivo.pc (which names the desktop's
  # libraries) are the desktop package's.
  rm -rf "$kit/share"
  find "$kit/lib" -name kivo.pc -delete
  # In a web build the data folder goes into the page.
  local config
  config="$(find "$kit/lib" -path '*/cmake/KIVO/KIVOData.cmake')"
  [ -n "$config" ] || fail "the engine's web install has no CMake package"
  cp "$root/cmake/web/KIVOData.cmake" "$config"
  # The libraries, without libtool's files and the header-only libraries'
  # links, which only the engine's own build uses.
  tar -C "$prefix" --exclude='*.la' --exclude=include/glm --exclude=include/nlohmann \
    --exclude=include/stb -cf - lib include | tar -C "$kit" -xf -
  # pkg-config files that find the libraries wherever the kit is installed.
  local pc
  for pc in "$kit"/lib/pkgconfig/*.pc; do
    sed -i -e "s|$prefix|\${pcfiledir}/../..|g" "$pc"
  done
  # Two libraries' CMake packages name the library they link by its path;
  # their package's own prefix serves wherever it is.
  { grep -rlF "$prefix" "$kit/lib/cmake" || true; } | xargs -r sed -i -e "s|$prefix|\${_IMPORT_PREFIX}|g"
  cp -r "$root/cmake/web/modules" "$root/cmake/web/Toolchain.cmake" "$root/cmake/web/KIVOWeb.cmake" \
    "$root/cmake/web/make_page.sh" "$root/cmake/web/index.html.in" "$kit/"
  if grep -rlI --exclude='*.a' -e "$prefix" -e "$root/" "$kit" > "$kit.paths"; then
    fail "the kit names the build's own folders: $(tr '\n' ' ' < "$kit.paths")"
  fi
  say "kit for libkivo-dev: $kit ($(du -sh "$kit" | cut -f1))"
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
  # The bunny test (tests/web/check_bench.py runs it); it makes its picture itself.
  "$root/cmake/web/make_page.sh" "$cmake_dir/bin/kivo_web_benchmark.js" - "$out/benchmark" \
    "KIVO: bunny test"
  say "page benchmark: $out/benchmark ($(du -sh "$out/benchmark" | cut -f1))"
}

if [ "$what" = kit ]; then
  build_programs
  stage_kit
  exit 0
fi
build_data
build_programs
make_pages
stage_kit
say "serve the pages with: (cd $out && python3 -m http.server 8000)"
say "then open http://localhost:8000/game/ (or /first_sprite/, /breakout/, ...)"
