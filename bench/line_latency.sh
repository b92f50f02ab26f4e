#!/bin/bash
# Whole-process time of a 1 MB STM32 automatic run against the simulated programmer paced at
# the line's rate (1,000,000 baud, 11 bits a byte each way), replies passed on in a USB
# adapter's packets and the partial packet that ends each one held by a latency timer of 0, 1
# and 16 ms. Compared with the line time the simulator reports: what is over it is the host,
# the port and the adapter.
#
#   bench/line_latency.sh [BUILD_DIR] [RUNS]     (default build/release, 3 runs a latency)
set -euo pipefail
build=${1:-build/release}
runs=${2:-3}
cli="$build/src/cli/tarkonst8-cli"
[ -x "$cli" ] || { echo "no $cli: build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
srec_cat -generate 0x08000000 0x08100000 -repeat-string "TarkonST8 line bench 0123456789" \
  -o "$work/image.hex" -intel -obs=32

printf '%-8s %10s %10s %8s\n' latency "run (s)" "line (s)" over
for latency in 0 1 16; do
  for ((i = 1; i <= runs; i++)); do
    start=$(date +%s.%N)
    "$cli" auto --simulate --sim-arg --pace --sim-arg --latency-ms --sim-arg "$latency" \
      --chip STM32F103ZG --file "$work/image.hex" --count 1 --no-wait >"$work/out" 2>&1 ||
      { cat "$work/out" >&2; exit 1; }
    end=$(date +%s.%N)
    line=$(sed -n 's/.*line time \([0-9.]*\) ms.*/\1/p' "$work/out")
    awk -v l="$latency" -v s="$start" -v e="$end" -v t="$line" 'BEGIN {
      run = e - s; printf "%-8s %10.2f %10.2f %7.1f%%\n", l " ms", run, t / 1000, (run * 1000 / t - 1) * 100 }'
  done
done
