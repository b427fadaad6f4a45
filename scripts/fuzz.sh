#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer, UBSan) in
# build/fuzz and runs each for SECONDS (default 20):
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
# Harnesses run side by side, KIVO_FUZZ_JOBS at a time (default: one per
# core), so that each still has a core of its own for its SECONDS.
# KIVO_FUZZ_FLAGS adds libFuzzer options (for example -runs=1000000).
# KIVO_FUZZ_BUILD_ONLY=1 builds the harnesses and the seeds, and stops.
# KIVO_FUZZ_TREE names a build tree configured with clang and KIVO_FUZZ=ON to
# take the harnesses from (scripts/test.sh: its sanitizer tree, whose
# libraries serve the tests and the harnesses alike); without it they are
# built in build/fuzz, optimised. Seeds, logs and crashes go to build/fuzz.
# Each starts from seeds made from the generated game data (build/release
# first, or set KIVO_FUZZ_DATA) and the committed regression inputs in
# tests/fuzz/regressions. A crash stops the script with the harness's report;
# the input is kept under build/fuzz/artifacts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# The text and font harnesses draw: a virtual display when none is present.
source scripts/test-env.sh
seconds="${1:-20}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(fuzz_picture fuzz_text fuzz_font fuzz_archive fuzz_sound fuzz_music fuzz_floor fuzz_tilemap fuzz_replay)

data="${KIVO_FUZZ_DATA:-$root/build/release/bin/data}"
export KIVO_FUZZ_DATA="$data"
if [ ! -d "$data/Rooms" ] || [ ! -d "$data/Audio" ]; then
  echo "fuzz: no generated game data at $data (build build/release first)" >&2
  exit 1
fi

out="$root/build/fuzz"
build="${KIVO_FUZZ_TREE:-$out}"
mkdir -p "$out"
if [ -z "${KIVO_FUZZ_TREE:-}" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # A new tree is made for Ninja where it is installed, as scripts/build.sh does.
  generator=()
  if [ ! -f "$build/CMakeCache.txt" ] && [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
  fi
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DKIVO_FUZZ=ON \
    -DKIVO_BUILD_TESTS=OFF -DKIVO_BUILD_ASSETS=OFF "${launcher[@]}" \
    > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
elif ! grep -q '^KIVO_FUZZ:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "fuzz: $build is no tree configured with KIVO_FUZZ=ON" >&2
  exit 1
fi
cmake --build "$build" --target kivo_fuzzers --parallel "$(nproc)"
bin="$build/bin"

# Seeds: the game's own files for each loader, leaving out the music, whose
# minute and a half takes seconds to decode under the sanitizers.
seeds="$out/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_picture,fuzz_text,fuzz_font,fuzz_archive,fuzz_sound,fuzz_music,fuzz_floor,fuzz_tilemap,fuzz_replay}
# Room pictures are left out too: the same format as the others, ten times larger.
find "$data" -name '*.png' ! -path '*/Rooms/*' -exec cp {} "$seeds/fuzz_picture/" \;
find "$data/Audio" -name '*.mp3' ! -name 'Game Music.mp3' -exec cp {} "$seeds/fuzz_sound/" \;
cp "$seeds"/fuzz_sound/* "$seeds/fuzz_music/"
cp "$(grep -m1 '^KIVO_FONT_FILE:' "$build/CMakeCache.txt" | cut -d= -f2)" "$seeds/fuzz_font/built-in"
i=0
for text in "Press Enter" $'Coins: 12\nHealth: 3' "GAME OVER" $'caf\xc3\xa9 \xe2\x82\xac'; do
  # x, y and scale as three little-endian floats (10, 20, 1), then the text.
  { printf '\x00\x00\x20\x41\x00\x00\xa0\x41\x00\x00\x80\x3f'; printf '%s' "$text"; } \
    > "$seeds/fuzz_text/$i"
  i=$((i + 1))
done
{ printf '\x07'; ls "$data/Rooms"; } | head -c -1 > "$seeds/fuzz_floor/rooms"
entries=()
while IFS= read -r -d '' file; do
  entries+=("data/${file#"$data"/}=$file")
done < <(find "$data" -type f ! -path '*/Rooms/*' ! -name 'Game Music.mp3' -print0 | sort -z)
"$bin/fuzz_seed_zip" "$seeds/fuzz_archive/game.zip" "${entries[@]}"
"$bin/fuzz_seed_zip" "$seeds/fuzz_archive/small.zip" "Rooms/NESW.png=$data/Characters/Orrin.png" \
  "Audio/Coin.mp3=$data/Audio/Coin.mp3" "empty.txt=" "a/b/c/d.txt=$data/white.png"

# The system GL and X libraries leak a little at start-up; ours must not.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LP_NUM_THREADS=0
# As in scripts/test.sh: the GL driver's dynamic thread-local blocks, when
# tracked, can be misread and crash the leak checker.
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
export SDL_AUDIODRIVER=dummy

[ "${KIVO_FUZZ_BUILD_ONLY:-0}" = 1 ] && exit 0

mkdir -p "$out/artifacts" "$out/logs"
# Runs one harness into its log and leaves its exit status beside it.
run_harness() {
  local name="$1" corpus="$out/corpus/$1" regressions="$root/tests/fuzz/regressions/$1"
  mkdir -p "$corpus"
  local dirs=("$corpus" "$seeds/$name")
  [ -d "$regressions" ] && dirs+=("$regressions")
  # The sound decoders are system libraries built without frame pointers: only
  # the slow unwinder follows a leak's allocation into the library that a
  # suppression names.
  local options="$ASAN_OPTIONS"
  [ "$name" = fuzz_sound ] && options+=":fast_unwind_on_malloc=0"
  local status=0
  ASAN_OPTIONS="$options" "$bin/$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" \
    ${KIVO_FUZZ_FLAGS:-} "${dirs[@]}" >"$out/logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$out/logs/$name.status"
}

jobs="${KIVO_FUZZ_JOBS:-$(nproc)}"
# Only the harnesses are waited for: a virtual display started above is a
# child of this script too, and runs until the script ends.
harness_pids=()
running_harnesses() {
  local count=0 pid
  for pid in "${harness_pids[@]}"; do
    kill -0 "$pid" 2>/dev/null && count=$((count + 1))
  done
  echo "$count"
}
for name in "${harnesses[@]}"; do
  rm -f "$out/logs/$name.status"
  while [ "$(running_harnesses)" -ge "$jobs" ]; do
    sleep 0.2
  done
  run_harness "$name" &
  harness_pids+=($!)
done
for pid in "${harness_pids[@]}"; do
  wait "$pid" || true
done

# Reported in the order given, whatever order they finish in.
status=0
echo "fuzzing: ${#harnesses[@]} harnesses, $seconds s each, $jobs at a time"
for name in "${harnesses[@]}"; do
  log="$out/logs/$name.log"
  if [ "$(cat "$out/logs/$name.status" 2>/dev/null)" = 0 ]; then
    echo "== $name ($seconds s): $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || tail -1 "$log")"
    grep -E '^stat::number_of_executed_units' "$log" | tail -1
  else
    status=1
    echo "fuzz: $name failed; its report:" >&2
    grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' "$log" | tail -60 >&2
  fi
done
exit $status
