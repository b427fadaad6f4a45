#!/usr/bin/env bash
# Compiles one translation unit that includes every installed public header,
# with the flags `pkg-config --cflags kivo` gives (plain -I, so the compiler
# warns about the headers as it would about the game's own code), under
# g++ and clang++ with -Werror. Sourced by debs.sh, which counts failures.
# check_headers <root> <libdir>: the headers and kivo.pc unpacked under
# <root>, kivo.pc naming the prefix /usr.
check_headers() {
  local root="$1" libdir="$2" tu cflags compiler
  tu="$(mktemp -d "${TMPDIR:-/tmp}/kivo-headers.XXXXXX")"
  {
    for header in "$root"/usr/include/kivo/Engine/*.h; do
      echo "#include <Engine/$(basename "$header")>"
    done
    # Spellings that programs already use keep working.
    echo '#include <type_traits>'
    echo 'static_assert(std::is_same_v<KIVO::SHADER_LIB::_UniformB, KIVO::ValueBase>);'
    echo 'int main() { return 0; }'
  } >"$tu/all_headers.cpp"
  # kivo.pc moved to where it was unpacked; the libraries it requires stay
  # where they are.
  sed "s|^prefix=/usr\$|prefix=$root/usr|" "$root/$libdir/pkgconfig/kivo.pc" >"$tu/kivo.pc"
  cflags="$(PKG_CONFIG_PATH="$tu" pkg-config --cflags kivo)"
  check "pkg-config gives the headers as -I" \
    grep -qE "(^| )-I$root/usr/include/kivo( |\$)" <<<"$cflags"
  local warnings=(-std=c++17 -Wall -Wextra -Wpedantic -Wshadow -Werror)
  for compiler in g++ clang++; do
    local extra=()
    # Names the standard keeps for the implementation (a leading underscore
    # and a capital) break nothing today, but clang says so.
    [ "$compiler" = clang++ ] && extra=(-Wreserved-identifier)
    if ! command -v "$compiler" >/dev/null; then
      check "$compiler is installed" false
      continue
    fi
    # shellcheck disable=SC2086 # the flags are meant to split
    check "the public headers compile quietly with $compiler" \
      "$compiler" "${warnings[@]}" "${extra[@]}" $cflags -fsyntax-only "$tu/all_headers.cpp"
  done
  rm -rf "$tu"
}
