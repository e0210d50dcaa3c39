#!/usr/bin/env bash
# Counts the engine's static storage: the objects each layer library defines
# in its data and zero-filled sections (nm types b, B, d, D), less what the
# compiler and the sanitizers add (guard variables, vtables, typeinfo,
# instrumentation). Constant tables live in read-only sections (.rodata, or
# .data.rel.ro when they hold addresses) and are not counted.
#
#   tools/static-storage.sh [BUILD_FOLDER]    (default: build-test)
#   tools/static-storage.sh -l LAYER [BUILD_FOLDER]   lists that layer's symbols
set -euo pipefail
cd "$(dirname "$0")/.."

list=""
if [ "${1:-}" = "-l" ]; then
  list=$2
  shift 2
fi
build=${1:-build-test}
layers=(platform foundation objects graphics blit app ui gameplay shell editor)

library_of() {
  # Static, or shared in a tree built with CASKWEL_SHARED_LAYERS.
  find "$build" \( -name "lib$1.a" -o -name "lib$1.so" \) -not -path "*/tests/*" -not -path "*/thread-sanitizer/*" |
    head -n 1
}

# A constant table that holds addresses (function or string pointers) lands
# in .data.rel.ro in a position-independent build: nm calls it data, but it
# is read-only once the loader has relocated it, so it is not counted.
symbols_of() {
  nm -C --defined-only -f sysv "$1" 2>/dev/null |
    awk -F'|' '{
      name = $1; sub(/ +$/, "", name)
      type = $3; gsub(/ /, "", type)
      section = $7; gsub(/ /, "", section)
      if (type ~ /^[bBdD]$/ && section !~ /^\.data\.rel\.ro/) print name
    }' |
    grep -v -E '^(guard variable for|vtable for|typeinfo for|typeinfo name for|construction vtable for)|__asan|__ubsan|__sancov|__odr_asan|___asan_gen|^\.L' |
    # What the linker and the C runtime put into a shared library.
    grep -v -E '^(DW\.ref\.|__TMC_|_DYNAMIC$|_GLOBAL_OFFSET_TABLE_$|__dso_handle$|__bss_start$|_edata$|_end$|__cpu_model$|__cpu_features2$|completed\.0$|__do_global_dtors_aux_fini_array_entry$|__frame_dummy_init_array_entry$)' |
    sort -u || true  # a layer without static storage leaves grep nothing to print
}

if [ -n "$list" ]; then
  lib=$(library_of "$list")
  [ -n "$lib" ] || { echo "static-storage: no library for layer \"$list\" in $build" >&2; exit 1; }
  symbols_of "$lib"
  exit 0
fi

total=0
for layer in "${layers[@]}"; do
  lib=$(library_of "$layer")
  if [ -z "$lib" ]; then
    echo "static-storage: no library for layer \"$layer\" in $build (build it first)" >&2
    exit 1
  fi
  n=$(symbols_of "$lib" | wc -l)
  printf '%-11s %5d\n' "$layer" "$n"
  total=$((total + n))
done
printf '%-11s %5d\n' total "$total"
