#!/usr/bin/env bash
# A game test as another project writes one: installs the development files
# into a temporary prefix, builds the installed breakout example out of tree
# with find_package(KIVO), adds kivo_add_game_test() on the committed
# breakout session and its goldens, and runs ctest: once as it stands (the
# frames match), once against a spoiled golden (the test fails and leaves
# the frame, the golden and a difference picture), and once regenerating.
# Exits 77 (a skip) where no headless context can open.
# Usage: gametest.sh <build folder> <source folder>
set -uo pipefail
build="$(cd "${1:?usage: gametest.sh <build folder> <source folder>}" && pwd)"
source_dir="$(cd "${2:?source folder}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-gametest.XXXXXX")"
trap 'rm -rf "$work"' EXIT
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib/checks.sh"

cmake --install "$build" --prefix "$work/prefix" --component dev >"$work/install.log" ||
  { cat "$work/install.log"; exit 1; }
app="$work/app"
cp -r "$work/prefix/share/doc/libkivo-dev/examples/breakout" "$app"
mkdir -p "$app/replay"
cp "$source_dir/tests/replays/breakout/"* "$app/replay/"
cat >>"$app/CMakeLists.txt" <<'CMAKE'
enable_testing()
kivo_add_game_test(NAME breakout_replay GAME breakout REPLAY replay/run.kivorec
                   FRAMES 300 LAST GOLDEN_DIR replay TOLERANCE 4)
CMAKE
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if ! { cmake -S "$app" -B "$app/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release \
  "${launcher[@]}" && cmake --build "$app/build"; } >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  exit 1
fi
check "the installed package brings kivo-gametest" [ -x "$work/prefix/bin/kivo-gametest" ]

(cd "$app/build" && ctest --output-on-failure) >"$work/first.log" 2>&1
status=$?
if grep -q "SKIPPED: KIVO RENDERER error: headless" "$work/first.log"; then
  echo "SKIPPED: $(grep -m1 -o 'KIVO RENDERER error: headless: .*' "$work/first.log")"
  exit 77
fi
check "the game test passes on the committed goldens" [ "$status" = 0 ] ||
  cat "$work/first.log"

cp "$app/replay/frame-300.png" "$work/kept.png"
check "kivo-gametest compare finds a picture equal to itself" \
  "$work/prefix/bin/kivo-gametest" compare "$work/kept.png" "$work/kept.png" "$work/none.png"
# Spoil one golden: another frame of the run (its last) in its place.
last="$("$work/prefix/bin/kivo-gametest" frames "$app/replay/run.kivorec")"
cp "$app/replay/frame-$last.png" "$app/replay/frame-300.png"
check "kivo-gametest compare tells two frames apart" bash -c \
  "! '$work/prefix/bin/kivo-gametest' compare '$work/kept.png' '$app/replay/frame-300.png' '$work/d.png'"
(cd "$app/build" && ctest --output-on-failure) >"$work/spoiled.log" 2>&1
check "a spoiled golden fails the test" [ $? != 0 ]
out="$app/build/gametest/breakout_replay"
check "the failure names the frame, the golden and the difference" \
  grep -q "difference $out/frame-300-difference.png" "$work/spoiled.log"
check "the three pictures are there" bash -c \
  "[ -s '$out/frame-300.png' ] && [ -s '$out/frame-300-golden.png' ] && [ -s '$out/frame-300-difference.png' ]"

(cd "$app/build" && KIVO_UPDATE_GOLDENS=1 ctest) >"$work/update.log" 2>&1
check "KIVO_UPDATE_GOLDENS=1 regenerates and passes" [ $? = 0 ]
check "the regenerated golden is the frame drawn" cmp -s "$app/replay/frame-300.png" "$work/kept.png"
(cd "$app/build" && ctest) >"$work/again.log" 2>&1
check "the test passes again" [ $? = 0 ]

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  cat "$work/spoiled.log"
  exit 1
fi
echo "all checks passed"
