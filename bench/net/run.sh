#!/usr/bin/env bash
# Acknowledged Socket.IO round trips: our client vs socket.io-client@2, same server, same run.
# Builds the benchmark, starts the reference server on a free port, warms it up, runs every case
# for both clients, prints a table and ends with one line for the sequential case:
#   roundtrips_per_s ours=N js=M ratio=R placement=any-core
# "ours" is our client as the game runs it: the default thread placement (SocketIoThreadSettings,
# no processor chosen: the scheduler places both threads). "ours/own-cores" pins the I/O thread
# and the stand-in main thread to processors of their own (net_roundtrip_bench --own-cores),
# printed beside it; "ours/frame" drains once per frame as the game does. It also runs net_raw_ws_probe (one blocking thread, hand-made frames) as the floor
# the server and loopback allow (for 100 clients: 100 connections in one epoll loop).
# With four processors or more, the server runs on the first and every client on the rest.
# Env: BUILD_DIR (default build/default), SECONDS_PER_CASE (default 3), FRAME_US (default 1000),
# BUSY (default 0): that many busy loops on the clients' processors for the length of the run,
# to see the figures on a loaded host.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/default}
seconds=${SECONDS_PER_CASE:-3}
frame_us=${FRAME_US:-1000}

if [ ! -f "$build/build.ninja" ]; then cmake --preset default -S "$root" >&2; fi
cmake --build "$build" --target net_roundtrip_bench net_raw_ws_probe >&2
bench=$(find "$build" -type f -name net_roundtrip_bench -perm -u+x | head -n 1)
probe=$(find "$build" -type f -name net_raw_ws_probe -perm -u+x | head -n 1)
if [ ! -d "$root/server/node_modules/socket.io-client" ]; then (cd "$root/server" && npm ci >&2); fi

work=$(mktemp -d)
server_pid=""
busy_pids=()
cleanup() {
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=bench/net/processors.sh
. "$root/bench/net/processors.sh"
split_processors
if [ "${#on_server[@]}" -gt 0 ]; then echo "server on processor ${cpus[0]}, clients on ${cpus[*]:1}" >&2; fi

# Server log lines go to a file: one line per GET would otherwise cost the server a write each.
"${on_server[@]}" node "$root/server/src/index.js" --port 0 --data :memory: >"$work/stdout" 2>"$work/stderr" &
server_pid=$!
port=""
for _ in $(seq 1 200); do
  port=$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$work/stdout")
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then echo "server did not start: $(cat "$work/stderr")" >&2; exit 1; fi
url="ws://127.0.0.1:$port"

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
row() { printf '%-14s %-12s %12s %16s\n' "$1" "$2" "$(field roundtrips_per_s "$3")" "$(field cpu_us_per_roundtrip "$3")" >&2; }

# The server's own warm-up (its JIT, SQLite's page cache), so that whichever client runs first
# meets the same server as the rest.
"${on_clients[@]}" "$probe" "$port" 1 1 >/dev/null
"${on_clients[@]}" "$probe" "$port" 10 1 >/dev/null

# A loaded host on demand: busy loops on the clients' processors, each ended by `timeout` at the
# latest when the whole run would be over, and by the cleanup before that.
busy=${BUSY:-0}
if [ "$busy" -gt 0 ]; then
  limit=$(( seconds * 20 + 60 ))
  for _ in $(seq 1 "$busy"); do
    "${on_clients[@]}" timeout "$limit" bash -c 'while :; do :; done' &
    busy_pids+=($!)
  done
  echo "host loaded with $busy busy loop(s)" >&2
fi

printf '%-14s %-12s %12s %16s\n' client case roundtrips/s cpu_us/roundtrip >&2
declare -A rate
for mode in sequential inflight10 clients100; do
  ours=$("${on_clients[@]}" "$bench" "$url" "$mode" "$seconds" | tail -n 1)
  owncores=$("${on_clients[@]}" "$bench" "$url" "$mode" "$seconds" --own-cores | tail -n 1)
  js=$("${on_clients[@]}" node "$root/bench/net/js_client.js" "$url" "$mode" "$seconds" | tail -n 1)
  rate[ours_$mode]=$(field roundtrips_per_s "$ours")
  rate[owncores_$mode]=$(field roundtrips_per_s "$owncores")
  rate[js_$mode]=$(field roundtrips_per_s "$js")
  row ours "$mode" "$ours"
  row ours/own-cores "$mode" "$owncores"
  row js "$mode" "$js"
  if [ "$mode" != sequential ]; then
    # The game drains its queue once per frame; hand-offs are then batched per frame.
    row ours/frame "$mode" "$("${on_clients[@]}" "$bench" "$url" "$mode" "$seconds" "$frame_us" | tail -n 1)"
  fi
  # What the server and loopback allow: one thread, hand-made frames, no JSON, no hand-off
  # (blocking reads on one connection; epoll_wait over the 100).
  in_flight=1
  connections=1
  [ "$mode" = inflight10 ] && in_flight=10
  [ "$mode" = clients100 ] && connections=100
  row "raw floor" "$mode" "$("${on_clients[@]}" "$probe" "$port" "$in_flight" "$seconds" "$connections" | tail -n 1)"
done

ours=${rate[ours_sequential]}
own=${rate[owncores_sequential]}
js=${rate[js_sequential]}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
echo "sequential ours/own-cores=$own ratio=$(ratio "$own" "$js") (pinned, for comparison)" >&2
# The headline: the client as the game runs it, in its default placement.
echo "roundtrips_per_s ours=$ours js=$js ratio=$(ratio "$ours" "$js") placement=any-core"
