#!/usr/bin/env bash
# The backend over several nodes: 1, 2 and 4 server processes on one PostgreSQL with Redis, then
# one SQLite node, under the same load (400 clients, GETs and writes with listeners). Starts a
# throwaway PostgreSQL cluster and a Redis on free ports and stops them at the end; prints a table
# of acknowledged operations per second and p99 latency per configuration, then
#   scale ratio_4_to_1=R target=2.5 PASS|FAIL
#   scale sqlite_reads_vs_pg=R target>=0.8 PASS|FAIL
# Env: SECONDS_PER_CASE (default 10), CLIENTS (400), WRITE_SHARE (0.2), WORKERS (4 load processes),
# NODE_COUNTS ("1 2 4"). See server/bench/scale.js.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -d "$root/server/node_modules/pg" ]; then (cd "$root/server" && npm ci >&2); fi
cd "$root/server"
exec node bench/scale.js
