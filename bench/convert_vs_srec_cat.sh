#!/usr/bin/env bash
# Whole-process timing of `tarkonst8-cli convert` against srec_cat on the same images: 1 MB and
# 16 MB of STM32 data, Intel HEX -> binary and S37 -> Intel HEX. Each pair runs RUNS times in
# turn (A B A B ...); the medians of the wall times and their ratio are printed. Target: convert
# at least 4 times faster than srec_cat on each.
#
#   bench/convert_vs_srec_cat.sh [path/to/tarkonst8-cli] [runs]
#
# Build the CLI with the release preset for figures worth quoting.
set -euo pipefail
cli=${1:-build/release/src/cli/tarkonst8-cli}
runs=${2:-5}
command -v srec_cat >/dev/null || { echo "srec_cat (package srecord) is needed" >&2; exit 1; }
[ -x "$cli" ] || { echo "no $cli: build it first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds of wall time of one run of the command, its output thrown away.
wall() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

compare() {
  local name=$1 ours=$2 theirs=$3
  local a=() b=()
  for ((i = 0; i < runs; i++)); do
    a+=("$(wall bash -c "$ours")")
    b+=("$(wall bash -c "$theirs")")
  done
  local ma mb
  ma=$(printf '%s\n' "${a[@]}" | median)
  mb=$(printf '%s\n' "${b[@]}" | median)
  printf '%-22s convert %8.3f s   srec_cat %8.3f s   srec_cat/convert %6.1fx\n' \
    "$name" "$ma" "$mb" "$(awk -v a="$ma" -v b="$mb" 'BEGIN { print b / a }')"
}

for size in 1 16; do
  last=$(printf '0x%X' $((0x08000000 + size * 1024 * 1024)))
  srec_cat -generate 0x08000000 "$last" -repeat-string "TarkonST8 convert benchmark $size MB " \
    -o "$work/img$size.hex" -intel -obs=16
  srec_cat "$work/img$size.hex" -intel -o "$work/img$size.s37" -motorola -address-length=4 -obs=32
  compare "${size} MB HEX -> binary" \
    "$cli convert $work/img$size.hex $work/a.bin" \
    "srec_cat $work/img$size.hex -intel -offset -0x08000000 -o $work/b.bin -binary"
  cmp -s "$work/a.bin" "$work/b.bin" || { echo "binary outputs differ" >&2; exit 1; }
  compare "${size} MB S37 -> HEX" \
    "$cli convert $work/img$size.s37 $work/a.hex" \
    "srec_cat $work/img$size.s37 -motorola -o $work/b.hex -intel -obs=16"
  srec_cmp "$work/a.hex" -intel "$work/b.hex" -intel >/dev/null || {
    echo "HEX outputs differ" >&2
    exit 1
  }
done
