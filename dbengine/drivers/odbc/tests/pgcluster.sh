#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the ODBC bridge tests.
#   pgcluster.sh start <state-file>   initdb in a new temporary folder, start
#                                     the server on a Unix socket in that
#                                     folder only (no TCP), write the folder
#                                     into <state-file>
#   pgcluster.sh stop <state-file>    stop that server by its pid, remove the folder
# Running as root, the cluster belongs to an unprivileged user (postgres,
# else nobody), as the server refuses to run as root. The superuser role is
# "qk" with trust authentication on the socket; its schema "qk" exists, so
# unqualified names land in the role's own schema. Only the role qk_secret,
# which a test makes, logs in with a password.
set -euo pipefail

action=${1:?start or stop}
state=${2:?state file}
PORT=5433

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "pgcluster: no PostgreSQL server installed" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$owner" --regid="$(id -g "$owner")" --clear-groups -- "$@"
  else
    "$@"
  fi
}

owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
fi

case "$action" in
start)
  dir=$(mktemp -d /tmp/qk-odbc-pg-XXXXXX)
  chmod 0755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown "$owner" "$dir"
  as_owner env LC_ALL=C "$bindir/initdb" -D "$dir/data" -U qk -A trust -E UTF8 --no-sync \
    > "$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  # The role qk_secret logs in with its password, so a test sees the
  # password reach the server whole.
  as_owner sed -i '1i local all qk_secret scram-sha-256' "$dir/data/pg_hba.conf"
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -c listen_addresses= -p $PORT -F -c fsync=off" start > /dev/null \
    || { cat "$dir/server.log" >&2; exit 1; }
  psql_bin=$(command -v psql || echo "$bindir/psql")
  "$psql_bin" -h "$dir" -p $PORT -U qk -d postgres -qAt -c "CREATE SCHEMA qk" > /dev/null
  echo "$dir" > "$state"
  echo "pgcluster: started in $dir"
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir=$(cat "$state")
  if [ -f "$dir/data/postmaster.pid" ]; then
    pid=$(head -n 1 "$dir/data/postmaster.pid")
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  case "$dir" in /tmp/qk-odbc-pg-*) rm -rf "$dir" ;; esac
  rm -f "$state"
  echo "pgcluster: stopped"
  ;;
*) echo "pgcluster: start or stop" >&2; exit 2 ;;
esac
