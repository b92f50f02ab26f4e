#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL cluster made from Debian's packages
# (pg_virtualenv, as root or as a user), removed when the command ends. The command finds the
# server in TARKON_TEST_POSTGRES (postgresql://user@host:port, the password in libpq's
# environment) and stops or starts it with $TARKON_TEST_POSTGRES_CTL stop|start.
# Options before the command go to pg_virtualenv (e.g. -o fsync=on).
set -euo pipefail
if [ "${1:-}" = "--inside" ]; then
  shift
  export TARKON_TEST_POSTGRES="postgresql://$PGUSER@$PGHOST:$PGPORT"
  export TARKON_TEST_POSTGRES_CTL="pg_ctlcluster $PGVERSION regress"
  exec "$@"
fi
options=()
while [ "${1:-}" = "-o" ]; do
  options+=("$1" "$2")
  shift 2
done
exec pg_virtualenv "${options[@]}" "$(realpath "$0")" --inside "$@"
