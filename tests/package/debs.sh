#!/usr/bin/env bash
# Builds the Debian packages from a build tree with CPack, checks what they
# hold and declare, compiles the unpacked public headers with warnings as
# errors, runs lintian on them, and starts the game from the unpacked game
# package on a private virtual display up to its main menu.
# Usage: debs.sh <build folder> <source folder>
set -uo pipefail
build="$(cd "${1:?usage: debs.sh <build folder> <source folder>}" && pwd)"
source_dir="$(cd "${2:?source folder}" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/xsession.sh"
source "$here/../e2e/lib/checks.sh"
source "$here/headers.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-debs.XXXXXX")"
cleanup() {
  if [ -n "${KIVO_PID:-}" ] && kill -0 "$KIVO_PID" 2>/dev/null; then
    kill "$KIVO_PID" 2>/dev/null || true
  fi
  kivo_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# has <listing> <path>: the listing of dpkg-deb -c holds ./path.
has() { grep -qE " \./$2( -> .*)?\$" "$1" || { echo "  missing $2" >&2; return 1; }; }
# field <deb> <field> <extended regex>
field() {
  local value
  value="$(dpkg-deb -f "$1" "$2")"
  grep -qE "$3" <<<"$value" || { echo "  $2: '$value'" >&2; return 1; }
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
game_deb="$(ls "$work"/out/kivo_*.deb 2>/dev/null | head -n1)"
dev_deb="$(ls "$work"/out/libkivo-dev_*.deb 2>/dev/null | head -n1)"
[ -n "$game_deb" ] && [ -n "$dev_deb" ] || { echo "packages missing"; ls "$work/out"; exit 1; }
for deb in "$game_deb" "$dev_deb"; do
  echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
done

dpkg-deb -c "$game_deb" >"$work/game.list"
dpkg-deb -c "$dev_deb" >"$work/dev.list"
libdir="usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"

echo "== game package =="
check "program" has "$work/game.list" usr/lib/games/kivo/KIVOGame
check "kivo on the PATH, a link to the program" \
  grep -qE " \./usr/games/kivo -> \.\./lib/games/kivo/KIVOGame\$" "$work/game.list"
for file in UI/MenuTitle.png Characters/Orrin.png Items/coin.png Audio/Coin.mp3 Rooms/NESW.png; do
  check "data: $file" has "$work/game.list" "usr/lib/games/kivo/data/$file"
done
check "menu entry" has "$work/game.list" usr/share/applications/kivo.desktop
check "icon" has "$work/game.list" usr/share/icons/hicolor/64x64/apps/kivo.png
check "copyright" has "$work/game.list" usr/share/doc/kivo/copyright
check "changelog" has "$work/game.list" usr/share/doc/kivo/changelog.gz
check "manual page" has "$work/game.list" usr/share/man/man6/kivo.6.gz
check "no development files in the game" bash -c "! grep -qE 'include/|\\.a\$|\\.pc\$|cmake/' '$work/game.list'"
check "depends on the libraries it links" field "$game_deb" Depends \
  'libglfw3.*libglew|libglew.*libglfw3'
check "depends on the audio library" field "$game_deb" Depends 'libsdl2-mixer'
check "section" field "$game_deb" Section '^games$'
check "maintainer" field "$game_deb" Maintainer '^.+ <[^@ ]+@[^@ ]+>$'
check "description with an extended part" field "$game_deb" Description '^.+
 .+'

echo "== engine development package =="
for header in "$source_dir"/GameEngine/Include/Engine/*.h; do
  check "header $(basename "$header")" has "$work/dev.list" "usr/include/kivo/Engine/$(basename "$header")"
done
check "no other headers" bash -c "[ \"\$(grep -c '\\.h\$' '$work/dev.list')\" = \
  \"\$(ls '$source_dir'/GameEngine/Include/Engine/*.h | wc -l)\" ]"
check "library" has "$work/dev.list" "$libdir/libkivo.a"
check "CMake package" has "$work/dev.list" "$libdir/cmake/KIVO/KIVOConfig.cmake"
check "CMake package version" has "$work/dev.list" "$libdir/cmake/KIVO/KIVOConfigVersion.cmake"
check "CMake targets" has "$work/dev.list" "$libdir/cmake/KIVO/KIVOTargets.cmake"
check "pkg-config file" has "$work/dev.list" "$libdir/pkgconfig/kivo.pc"
check "CMake data helper" has "$work/dev.list" "$libdir/cmake/KIVO/KIVOData.cmake"
check "copyright" has "$work/dev.list" usr/share/doc/libkivo-dev/copyright
check "the guide" has "$work/dev.list" usr/share/doc/libkivo-dev/engine.md
check "the performance notes the guide links to" has "$work/dev.list" usr/share/doc/libkivo-dev/performance.md
# Every file of each example, those in a data folder it brings included.
for example in "$source_dir"/examples/*/; do
  while IFS= read -r file; do
    check "example $(basename "$example")/$file" has "$work/dev.list" \
      "usr/share/doc/libkivo-dev/examples/$(basename "$example")/$file"
  done < <(cd "$example" && find . -type f | sed 's|^\./||' | sort)
done
# The examples that read files bring their own few, made at build time.
examples_data="$build/examples-data"
check "the build made the examples' data" [ -d "$examples_data" ]
while IFS= read -r file; do
  check "example data ${file#./}" has "$work/dev.list" \
    "usr/share/doc/libkivo-dev/examples/${file#./}"
done < <(cd "$examples_data" 2>/dev/null && find . -type f | sort)
# The API reference, made from the headers' comments without a warning.
reference=usr/share/doc/libkivo-dev/reference/html
check "the reference's index page" has "$work/dev.list" "$reference/index.html"
for header in "$source_dir"/GameEngine/Include/Engine/*.h; do
  name="$(basename "$header" .h)"
  check "the reference's page of $name.h" has "$work/dev.list" "$reference/${name}_8h.html"
done
# no_warnings <log>: the log exists and is empty.
no_warnings() {
  [ -f "$1" ] && [ ! -s "$1" ] || { echo "  doxygen's warnings:" >&2; head -n 20 "$1" >&2; return 1; }
}
check "doxygen reported no warnings" no_warnings "$build/reference/warnings.log"
check "the reference links Debian's jQuery" \
  grep -qE " \./$reference/jquery\.js -> \.\./\.\./\.\./\.\./javascript/jquery/jquery\.js\$" "$work/dev.list"
check "depends on the jQuery it links" field "$dev_deb" Depends 'libjs-jquery'
check "the reference is registered with doc-base" has "$work/dev.list" \
  usr/share/doc-base/libkivo-dev.kivo-reference
check "suggests the font the text example loads" field "$dev_deb" Suggests 'fonts-hermit'
check "depends on the development packages it needs" field "$dev_deb" Depends \
  'libglfw3-dev.*libglew-dev.*libfreetype-dev.*libharfbuzz-dev.*libfribidi-dev.*libphysfs-dev.*libsdl2-dev.*libsdl2-mixer-dev.*libtinyxml2-dev.*libzstd-dev.*libunistring-dev.*pkg-?conf'
check "section" field "$dev_deb" Section '^libdevel$'

# The installed files name the prefix they were packaged for.
mkdir -p "$work/dev"
dpkg-deb -x "$dev_deb" "$work/dev"
check "pkg-config file names /usr" grep -qx 'prefix=/usr' "$work/dev/$libdir/pkgconfig/kivo.pc"
# Nothing of the window, GL-loading, file-system or audio libraries in a
# public header.
check "public headers include no platform library" bash -c \
  "! grep -rEn '#include *[<\"](GL/|GLFW/|physfs|SDL|ft2build|freetype)' '$work/dev/usr/include'"
check "the copyright credits the built-in font's licence" \
  grep -q "^License: OFL-1.1" "$work/dev/usr/share/doc/libkivo-dev/copyright"
check "pkg-config file names the audio libraries" \
  grep -qE '^Requires:.* sdl2 SDL2_mixer' "$work/dev/$libdir/pkgconfig/kivo.pc"
check "the CMake package finds the audio libraries" \
  grep -q 'find_dependency(SDL2_mixer)' "$work/dev/$libdir/cmake/KIVO/KIVOConfig.cmake"
check "the CMake package brings kivo_copy_data" \
  grep -q 'include(.*KIVOData.cmake)' "$work/dev/$libdir/cmake/KIVO/KIVOConfig.cmake"
check "the guide opens with the five-minute path" \
  bash -c "head -n 40 '$work/dev/usr/share/doc/libkivo-dev/engine.md' | grep -q 'find_package(KIVO'"
check "the doc-base entry names the reference's index page" \
  grep -qx "Index: /$reference/index.html" "$work/dev/usr/share/doc-base/libkivo-dev.kivo-reference"
check_headers "$work/dev" "$libdir"

if command -v lintian >/dev/null; then
  echo "== lintian =="
  lintian --fail-on error --suppress-tags-from-file /dev/null "$game_deb" "$dev_deb" >"$work/lintian.log" 2>&1
  lintian_status=$?
  cat "$work/lintian.log"
  check "lintian reports no errors" [ "$lintian_status" -eq 0 ]
fi

echo "== the unpacked game =="
mkdir -p "$work/root"
dpkg-deb -x "$game_deb" "$work/root"
data="$work/root/usr/lib/games/kivo/data"
desktop="$work/root/usr/share/applications/kivo.desktop"
exec_name="$(sed -n 's/^Exec=//p' "$desktop")"
icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
check "menu entry starts the packaged link ($exec_name)" [ -L "$work/root/usr/games/$exec_name" ]
check "menu entry's icon is packaged ($icon_name)" \
  [ -f "$work/root/usr/share/icons/hicolor/64x64/apps/$icon_name.png" ]
check "the icon is a 64 x 64 picture" \
  [ "$(identify -format '%wx%h' "$work/root/usr/share/icons/hicolor/64x64/apps/$icon_name.png")" = 64x64 ]
if command -v desktop-file-validate >/dev/null; then
  check "menu entry is valid" desktop-file-validate "$desktop"
fi
unset DISPLAY
kivo_start_xvfb || exit 1
kivo_headless_env
export HOME="$work/home"
mkdir -p "$HOME"
# Started through the link on the PATH, from an unrelated folder: the data
# is found beside the real program.
(cd "$work" && PATH="$work/root/usr/games:$PATH" exec kivo) >"$work/game.log" 2>&1 &
KIVO_PID=$!
if kivo_find_window; then
  check "main menu title" kivo_wait_for_menu "$data" "$work/menu.png"
  check "main menu start button" kivo_shows "$work/menu.png" 448 284 \
    "$data/UI/MenuButtons/StartButton.png" 10 22 0.5
  kivo_key Escape
  kivo_wait_exit "$KIVO_WAIT"
  check "Escape quits with status 0 (got $KIVO_STATUS)" [ "$KIVO_STATUS" = 0 ]
else
  check "the game's window appears" false
fi
grep -q "SETUP COMPLETE" "$work/game.log" || { echo "--- game log"; tail -n 20 "$work/game.log"; }

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
