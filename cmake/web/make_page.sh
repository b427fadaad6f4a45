#!/usr/bin/env bash
# Makes a game's web page from its linked program:
#   make_page.sh PROGRAM.js DATA_FOLDER|- OUT_DIR [TITLE [FILE...]]
# OUT_DIR gets index.html, PROGRAM.js and .wasm, and the data folder
# preloaded as /data (data.data and its loader data.js); the page makes /data
# for "-", which gets nothing else preloaded. Each FILE
# (an absolute path, such as a font the program opens by its path) is
# preloaded at the same path.
set -euo pipefail
program="$1" data="$2" out="$3"
name="$(basename "$program" .js)"
title="${4:-$name}"
extra=("${@:5}")
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$out"
cp "$program" "${program%.js}.wasm" "$out/"
preload=()
if [ "$data" != "-" ]; then
  if [ ! -d "$data" ]; then
    echo "make_page: $data is not a folder" >&2
    exit 1
  fi
  preload+=(--preload "$data@/data")
fi
for file in "${extra[@]}"; do
  preload+=(--preload "$file@$file")
done
data_script=""
if [ ${#preload[@]} -gt 0 ]; then
  root="$(em-config EMSCRIPTEN_ROOT)"
  python3 "$root/tools/file_packager.py" "$out/data.data" "${preload[@]}" \
    --js-output="$out/data.js" > /dev/null 2>&1
  data_script='<script src="data.js"></script>\n'
fi
sed -e "s|@TITLE@|$title|" -e "s|@NAME@|$name|" -e "s|@DATA_SCRIPT@|$data_script|" \
  "$here/index.html.in" > "$out/index.html"
