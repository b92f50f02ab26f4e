#!/bin/bash
# A gang run against one programmer: whole-process wall time of `auto` on PORTS simulated
# programmers paced at the line's rate (1,000,000 baud, 11 bits a byte each way), a 64 KB STM8
# image, COUNT rounds, against one such programmer doing its share (COUNT chips) alone. The
# line is the limit when a round takes no longer than the one programmer's chip; what is over
# it is the host: tarkonst8-cli driving PORTS engines in one event loop, and the simulators,
# which share the host's cores with it (on a line each programmer is its own hardware). So the
# CPU time of each (from /usr/bin/time) is printed against the wall time, with the load
# average before and after.
#
# Measured on a 2-core machine, release build, 24 ports, 10 rounds (2026-12): a round took 7.6 %
# to 9.2 % longer than the one programmer's chip, at load averages 4 to 8; tarkonst8-cli used
# 12 % to 17 % of a core, the 24 simulators 53 % to 56 %: 33 % to 37 % of the two cores.
#
#   bench/gang_run.sh [BUILD_DIR] [COUNT] [PORTS]   (default build/release, 10 rounds, 24 ports)
set -euo pipefail
build=${1:-build/release}
count=${2:-10}
ports=${3:-24}
cli="$build/src/cli/tarkonst8-cli"
sim="$build/src/sim/tarkonst8-sim"
[ -x "$cli" ] && [ -x "$sim" ] || { echo "no $cli or $sim: build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# STM8S207R8: 64 KB of flash at 0x8000.
srec_cat -generate 0x8000 0x18000 -repeat-string "TarkonST8 gang bench 0123456789" \
  -o "$work/image.hex" -intel -obs=32
cores=$(nproc)

# run NAME N: auto on N paced simulators started here (each under /usr/bin/time, ending when
# the host closes its port). Leaves NAME.wall, NAME.cli (CPU s), NAME.sims (CPU s, all) and
# NAME.line (the longest line time a simulator reported, s).
run() {
  local name=$1 n=$2 args=() i
  sims=()
  for ((i = 1; i <= n; i++)); do
    /usr/bin/time -f "%U %S" -o "$work/$name.sim$i.time" \
      "$sim" --pace --exit-on-close --timeout-s 3600 >"$work/$name.sim$i.port" 2>"$work/$name.sim$i.log" &
    sims+=($!)
  done
  for ((i = 1; i <= n; i++)); do
    while [ ! -s "$work/$name.sim$i.port" ]; do sleep 0.05; done
    args+=(--port "$(head -1 "$work/$name.sim$i.port")")
  done
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S" -o "$work/$name.cli.time" \
    "$cli" auto "${args[@]}" --chip STM8S207R8 --file "$work/image.hex" \
    --sn 1 --sn-addr 0x17FF0 --count "$count" --no-wait >"$work/$name" 2>&1 ||
    { cat "$work/$name" >&2; exit 1; }
  end=$(date +%s.%N)
  for pid in "${sims[@]}"; do wait "$pid" || true; done
  sims=()
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }' >"$work/$name.wall"
  awk '{ t += $1 + $2 } END { printf "%.2f", t }' "$work/$name.cli.time" >"$work/$name.cli"
  cat "$work/$name".sim*.time | awk '{ t += $1 + $2 } END { printf "%.2f", t }' >"$work/$name.sims"
  cat "$work/$name".sim*.log | sed -n 's/.*line time \([0-9.]*\) ms.*/\1/p' | sort -n | tail -1 |
    awk '{ printf "%.3f", $1 / 1000 }' >"$work/$name.line"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
run one 1
run gang "$ports"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
grep -q "^$((count * ports)) passed, 0 failed" "$work/gang" ||
  { echo "the gang run did not pass every chip" >&2; tail "$work/gang" >&2; exit 1; }

row() {  # row LABEL NAME: wall, per chip or round, line, CPU of each against the wall time
  local wall cli sims
  wall=$(cat "$work/$2.wall")
  cli=$(cat "$work/$2.cli")
  sims=$(cat "$work/$2.sims")
  awk -v l="$1" -v w="$wall" -v n="$count" -v line="$(cat "$work/$2.line")" -v c="$cli" \
    -v s="$sims" -v k="$cores" 'BEGIN {
      printf "%-30s %8.2f %9.3f %8.2f %9.2f %5.0f%% %9.2f %5.0f%% %6.0f%%\n", l, w, w / n, line,
        c, c / w * 100, s, s / w * 100, (c + s) / (w * k) * 100 }'
}
printf '%-30s %8s %9s %8s %16s %16s %7s\n' run "wall s" "chip s" "line s" "cli CPU s (core)" \
  "sims CPU s (core)" "host"
row "1 programmer, $count chips" one
row "$ports programmers, $count rounds" gang
awk -v a="$(cat "$work/one.wall")" -v b="$(cat "$work/gang.wall")" -v p="$ports" 'BEGIN {
  printf "a round against one programmer'"'"'s chip: %+.1f%% (target: at most +10%%); %d chips in the time of %.2f\n",
    (b / a - 1) * 100, p, b / a }'
echo "host: $cores cores shared by tarkonst8-cli and the $ports simulators (\"host\": their CPU time" \
  "over wall time x cores); load average before $load_before, after $load_after"
