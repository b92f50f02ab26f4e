#!/bin/bash
# A line on one journal server: three stations, each `auto` on 8 paced simulated programmers
# (a 64 KB STM8 image, numbered), all recording into one PostgreSQL journal at once, as the
# stations of a line do. Then the journal is checked with queries: every chip recorded, every
# one passed, no serial number twice, none skipped. Runs beside a throw-away server with
# fsync=on and synchronous_commit=on (scripts/with-postgres.sh) unless TARKON_TEST_POSTGRES
# names one already.
#
#   bench/line_journal.sh [BUILD_DIR] [ROUNDS]   (default build/release, 5 rounds)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build/release}")
rounds=${2:-5}
if [ -z "${TARKON_TEST_POSTGRES:-}" ]; then
  exec "$here/../scripts/with-postgres.sh" -o fsync=on -o synchronous_commit=on \
    "$here/line_journal.sh" "$build" "$rounds"
fi
stations=3
ports=8
cli="$build/src/cli/tarkonst8-cli"
[ -x "$cli" ] || { echo "no $cli: build the release preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
journal="$TARKON_TEST_POSTGRES/postgres"
sql() { psql -X -q -At -d "$journal" -c "$1"; }

srec_cat -generate 0x8000 0x18000 -repeat-string "TarkonST8 line journal 0123456789" \
  -o "$work/image.hex" -intel -obs=32
"$cli" journal "$journal" --init >/dev/null
sql "INSERT INTO journal_sequence (id, next, step) VALUES (1, 1, 1)"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date +%s.%N)
pids=()
for ((s = 1; s <= stations; s++)); do
  "$cli" auto --simulate --ports "$ports" --sim-arg --pace --chip STM8S207R8 \
    --file "$work/image.hex" --sn-addr 0x17FF0 --journal "$journal" --count "$rounds" \
    --no-wait >"$work/station$s" 2>&1 &
  pids+=($!)
done
failed=0
for ((s = 1; s <= stations; s++)); do
  wait "${pids[$((s - 1))]}" || { failed=1; echo "station $s failed:" >&2; tail "$work/station$s" >&2; }
done
end=$(date +%s.%N)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

expected=$((stations * ports * rounds))
read -r chips passed numbers first last <<<"$(sql "SELECT count(*), count(*) FILTER (WHERE result = 'passed'),
  count(DISTINCT serial), min(serial), max(serial) FROM journal_chips" | tr '|' ' ')"
twice=$(sql "SELECT count(*) FROM (SELECT serial FROM journal_chips WHERE serial IS NOT NULL
  GROUP BY serial HAVING count(*) > 1) AS t")
echo "server: PostgreSQL $(sql 'SHOW server_version'), fsync=$(sql 'SHOW fsync')," \
  "synchronous_commit=$(sql 'SHOW synchronous_commit')"
echo "$stations stations x $ports programmers, $rounds rounds: $(awk -v s="$start" -v e="$end" \
  -v r="$rounds" 'BEGIN { printf "%.1f s, %.2f s a round", e - s, (e - s) / r }')"
echo "chips recorded: $chips of $expected; passed: $passed"
echo "serial numbers: $numbers different, $first to $last; numbers handed out twice: $twice"
for ((s = 1; s <= stations; s++)); do
  echo "station $s: $(grep -E "^[0-9]+ passed, [0-9]+ failed" "$work/station$s" | tail -1)"
done
echo "load average before $load_before, after $load_after ($(nproc) cores)"
[ "$failed" = 0 ] && [ "$chips" = "$expected" ] && [ "$passed" = "$expected" ] &&
  [ "$numbers" = "$expected" ] && [ "$twice" = 0 ] && [ "$first" = 1 ] && [ "$last" = "$expected" ] ||
  { echo "the journal does not hold every chip once" >&2; exit 1; }
