#!/usr/bin/env bash
# Signed-in profile fetches over HTTP (POST /store-api/client/profile/get with the session
# cookie, one in flight, connection kept alive): the game's client (libcurl multi) vs Node's own
# fetch, same server, same run. Starts the reference server on a free port, makes an account
# and signs it in, then runs both clients twice in turn and prints the second round of each
# and the ratios:
#   profile_get requests_per_s ours=N js=M rate_ratio=R cpu_us_per_request ours=A js=B cpu_ratio=C
# rate_ratio is ours/js (at least 1 wanted), cpu_ratio ours/js (at most 0.5 wanted).
# With four processors or more the server runs on the first and the clients on the rest.
# Env: BUILD_DIR (default build/default), SECONDS_PER_CASE (default 3).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/default}
seconds=${SECONDS_PER_CASE:-3}

if [ ! -f "$build/build.ninja" ]; then cmake --preset default -S "$root" >&2; fi
cmake --build "$build" --target net_http_profile_bench >&2
bench=$(find "$build" -type f -name net_http_profile_bench -perm -u+x | head -n 1)
if [ ! -d "$root/server/node_modules" ]; then (cd "$root/server" && npm ci >&2); fi

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cpus=()
for part in $(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' ' '); do
  if [[ $part == *-* ]]; then cpus+=($(seq "${part%-*}" "${part#*-}")); else cpus+=("$part"); fi
done
on_server=()
on_clients=()
if [ "${#cpus[@]}" -ge 4 ] && command -v taskset >/dev/null; then
  on_server=(taskset -c "${cpus[0]}")
  on_clients=(taskset -c "$(IFS=,; echo "${cpus[*]:1}")")
fi

"${on_server[@]}" node "$root/server/src/index.js" --port 0 --data :memory: >"$work/stdout" 2>"$work/stderr" &
server_pid=$!
port=""
for _ in $(seq 1 200); do
  port=$(sed -n 's/^listening on \([0-9]*\)$/\1/p' "$work/stdout")
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then echo "server did not start: $(cat "$work/stderr")" >&2; exit 1; fi
base="http://127.0.0.1:$port"

user=benchprofile
key=$(node -e '
const [base, user] = process.argv.slice(1);
const post = (p, b) => fetch(base + p, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(b) });
(async () => {
  const reg = await post("/store-api/auth/register", { email: user + "@example.com", username: user, password: "bench-pass-1", name: "Bench Profile" });
  if (!reg.ok) throw new Error("register: " + reg.status + " " + (await reg.text()));
  const login = await post("/store-api/auth/login", { username: user, password: "bench-pass-1" });
  if (!login.ok) throw new Error("login: " + login.status + " " + (await login.text()));
  process.stdout.write((await login.json()).key);
})().catch((e) => { process.stderr.write(e.message + "\n"); process.exit(1); });
' "$base" "$user")

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
for round in 1 2; do
  ours=$("${on_clients[@]}" "$bench" "$base" "$key" "$user" "$seconds" | tail -n 1)
  js=$("${on_clients[@]}" node "$root/bench/net/js_profile_get.js" "$base" "$key" "$user" "$seconds" | tail -n 1)
  echo "round $round: $ours | $js" >&2
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
or=$(field requests_per_s "$ours"); jr=$(field requests_per_s "$js")
oc=$(field cpu_us_per_request "$ours"); jc=$(field cpu_us_per_request "$js")
echo "profile_get requests_per_s ours=$or js=$jr rate_ratio=$(ratio "$or" "$jr") cpu_us_per_request ours=$oc js=$jc cpu_ratio=$(ratio "$oc" "$jc")"
