#!/bin/bash
# A gang run against one programmer: whole-process wall time of `auto` on four simulated
# programmers paced at the line's rate (1,000,000 baud, 11 bits a byte each way), a 64 KB
# STM8 image, COUNT rounds, against one such programmer doing its share (COUNT chips) alone.
# The line is the limit when the four take no longer a chip than the one does; what is over
# it is the host driving four engines in one event loop. The line time the simulators report
# is shown beside.
#
#   bench/gang_run.sh [BUILD_DIR] [COUNT] [PORTS]   (default build/release, 40 rounds, 4 ports)
set -euo pipefail
build=${1:-build/release}
count=${2:-40}
ports=${3:-4}
cli="$build/src/cli/tarkonst8-cli"
[ -x "$cli" ] || { echo "no $cli: build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# STM8S207R8: 64 KB of flash at 0x8000.
srec_cat -generate 0x8000 0x18000 -repeat-string "TarkonST8 gang bench 0123456789" \
  -o "$work/image.hex" -intel -obs=32

run() {  # run NAME ARGS...: prints the wall time in seconds; the output goes to $work/NAME
  local name=$1
  shift
  local start end
  start=$(date +%s.%N)
  "$cli" auto --simulate --sim-arg --pace --chip STM8S207R8 --file "$work/image.hex" \
    --sn 1 --sn-addr 0x17FF0 --count "$count" --no-wait "$@" >"$work/$name" 2>&1 ||
    { cat "$work/$name" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}
line_time() {  # the longest line time one simulator reported, in seconds
  sed -n 's/.*line time \([0-9.]*\) ms.*/\1/p' "$work/$1" | sort -n | tail -1 |
    awk '{ printf "%.3f", $1 / 1000 }'
}

one=$(run one)
gang=$(run gang --ports "$ports")
grep -q "^$((count * ports)) passed, 0 failed" "$work/gang" ||
  { echo "the gang run did not pass every chip" >&2; tail "$work/gang" >&2; exit 1; }

printf '%-28s %10s %12s %12s\n' run "wall (s)" "per chip (s)" "line (s)"
printf '%-28s %10.2f %12.3f %12.2f\n' "1 programmer, $count chips" "$one" \
  "$(awk -v t="$one" -v n="$count" 'BEGIN { print t / n }')" "$(line_time one)"
printf '%-28s %10.2f %12.3f %12.2f\n' "$ports programmers, $count rounds" "$gang" \
  "$(awk -v t="$gang" -v n="$count" 'BEGIN { print t / n }')" "$(line_time gang)"
awk -v a="$one" -v b="$gang" -v p="$ports" 'BEGIN {
  printf "gang against one programmer doing its share: %+.1f%% (target: within 10%%); %d chips in the time of %.2f\n",
    (b / a - 1) * 100, p, b / a }'
