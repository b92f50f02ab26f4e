#!/bin/bash
# What recording each chip's unique ID costs: `auto` on a paced simulated programmer (the
# line's rate, 1,000,000 baud) with and without --record-chip-id, the same STM32 image, COUNT
# chips each. Prints each run's median chip time (the chips' own times from --json) and the
# difference a chip.
#
#   bench/chip_id_cost.sh [BUILD_DIR] [COUNT]   (default build/release, 10 chips)
set -euo pipefail
build=${1:-build/release}
count=${2:-10}
cli="$build/src/cli/tarkonst8-cli"
[ -x "$cli" ] || { echo "no $cli: build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# STM32F103C8: 64 KB of flash.
srec_cat -generate 0x08000000 0x08010000 -repeat-string "TarkonST8 chip ID bench 0123456789" \
  -o "$work/image.hex" -intel -obs=32

median() {  # the median of the chips' seconds in a --json document, in ms
  python3 -c 'import json, statistics, sys
d = json.load(open(sys.argv[1]))
print("%.1f" % (1000 * statistics.median(c["seconds"] for c in d["chips"])))' "$1"
}
run() {  # run NAME ARGS...
  local name=$1
  shift
  "$build/src/cli/tarkonst8-cli" auto --simulate --sim-arg --pace --chip STM32F103C8 \
    --file "$work/image.hex" --count "$count" --no-wait --json "$@" >"$work/$name" \
    2>"$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run without
run with --record-chip-id
grep -q "UID=" "$work/with.log" || { echo "no chip ID was read" >&2; exit 1; }
without=$(median "$work/without")
with=$(median "$work/with")
printf '%-26s %14s\n' run "chip (ms, median)"
printf '%-26s %14s\n' "auto, $count chips" "$without"
printf '%-26s %14s\n' "auto --record-chip-id" "$with"
awk -v a="$without" -v b="$with" 'BEGIN { printf "the chip ID costs %.1f ms a chip (%+.1f%%)\n", b - a, (b / a - 1) * 100 }'
echo "load average before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"
