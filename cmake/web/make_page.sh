#!/usr/bin/env bash
# Makes a game's web page from its linked program:
#   make_page.sh PROGRAM.js DATA_FOLDER|- OUT_DIR [TITLE]
# OUT_DIR gets index.html, PROGRAM.js and .wasm, and, for a data folder, the
# folder preloaded as /data (data.data and its loader data.js).
set -euo pipefail
program="$1" data="$2" out="$3"
name="$(basename "$program" .js)"
title="${4:-$name}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$out"
cp "$program" "${program%.js}.wasm" "$out/"
data_script=""
if [ "$data" != "-" ]; then
  if [ ! -d "$data" ]; then
    echo "make_page: $data is not a folder; the page for $name gets no data" >&2
  else
    root="$(em-config EMSCRIPTEN_ROOT)"
    python3 "$root/tools/file_packager.py" "$out/data.data" --preload "$data@/data" \
      --js-output="$out/data.js" > /dev/null 2>&1
    data_script='<script src="data.js"></script>\n'
  fi
fi
sed -e "s|@TITLE@|$title|" -e "s|@NAME@|$name|" -e "s|@DATA_SCRIPT@|$data_script|" \
  "$here/index.html.in" > "$out/index.html"
