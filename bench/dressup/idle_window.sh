#!/bin/sh
# The real window's idle cost: runs the game in a window on a virtual display (xvfb-run),
# lets it settle, then reads its processor time and resident memory from /proc over a
# 10 s window. Usage: bench/dressup/idle_window.sh [path/to/dressup] [scene] [game flags...]
# (for instance `--backend http://127.0.0.1:PORT` to idle online).
# Prints "idle CPU N% of one core, RSS M MB (peak P MB)".
set -eu
bin=${1:-build/default/app/dressup}
scene=${2:-dressup}
[ $# -gt 2 ] && shift 2 || set --
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --scene "$scene" --data "$data" "$@" >"$data/log" 2>&1 &
runner=$!
# The game is a child of xvfb-run's shell, named dressup; wait for it to appear.
pid=""
for _ in $(seq 1 50); do
  for s in /proc/[0-9]*/stat; do
    { read -r p comm state ppid rest < "$s"; } 2>/dev/null || continue
    [ "$comm" = "(dressup)" ] && [ "$ppid" = "$runner" ] && pid=$p && break
  done
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "the game did not start"; cat "$data/log"; exit 1; }
sleep 3  # start-up and the first frames are not idle
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks "$pid"); s0=$(date +%s.%N)
sleep 10
t1=$(ticks "$pid"); s1=$(date +%s.%N)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$runner" 2>/dev/null || true
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" -v rss="$rss" -v hwm="$hwm" 'BEGIN {
  printf "idle CPU %.1f%% of one core, RSS %.0f MB (peak %.0f MB)\n", 100 * (t1 - t0) / hz / (s1 - s0), rss / 1024, hwm / 1024 }'
grep -E "Renderer:|frames per second" "$data/log" || true
