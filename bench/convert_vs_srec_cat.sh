#!/usr/bin/env bash
# Whole-process timing of `tarkonst8-cli convert` against srec_cat on the same images: 1 MB and
# 16 MB of STM32 data, Intel HEX -> binary and S37 -> Intel HEX. Each pair runs RUNS times in
# turn (A B A B ...) after one uncounted run each; the medians of the wall and CPU times and the
# ratios srec_cat/convert are printed. Target: convert at least 4 times faster than srec_cat on
# each.
#
#   bench/convert_vs_srec_cat.sh [path/to/tarkonst8-cli] [runs]
#
# Build the CLI with the release preset for figures worth quoting.
set -euo pipefail
cli=${1:-build/release/src/cli/tarkonst8-cli}
runs=${2:-7}
command -v srec_cat >/dev/null || { echo "srec_cat (package srecord) is needed" >&2; exit 1; }
[ -x "$cli" ] || { echo "no $cli: build it first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall and CPU (user + system) seconds of one run of the command, its output thrown away. The
# command is run directly, without a shell around it, so that neither side pays for one.
measure() {
  local TIMEFORMAT='%R %U %S' line
  line=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }' <<<"$line"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# compare NAME 'OURS' 'THEIRS': each command line is split into words (no quoting inside).
compare() {
  local name=$1 ours=$2 theirs=$3
  local a=() b=()
  # One run of each first, not counted: the files and programs come into the page cache.
  measure $ours >/dev/null
  measure $theirs >/dev/null
  for ((i = 0; i < runs; i++)); do
    a+=("$(measure $ours)")
    b+=("$(measure $theirs)")
  done
  local wa wb ca cb
  wa=$(printf '%s\n' "${a[@]}" | cut -d' ' -f1 | median)
  wb=$(printf '%s\n' "${b[@]}" | cut -d' ' -f1 | median)
  ca=$(printf '%s\n' "${a[@]}" | cut -d' ' -f2 | median)
  cb=$(printf '%s\n' "${b[@]}" | cut -d' ' -f2 | median)
  printf '%-20s wall: convert %7.3f s  srec_cat %7.3f s  %5.1fx   cpu: convert %7.3f s  srec_cat %7.3f s  %5.1fx\n' \
    "$name" "$wa" "$wb" "$(awk -v a="$wa" -v b="$wb" 'BEGIN { print b / a }')" \
    "$ca" "$cb" "$(awk -v a="$ca" -v b="$cb" 'BEGIN { print b / a }')"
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
