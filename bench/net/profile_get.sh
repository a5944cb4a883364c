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

# shellcheck source=bench/net/signed_in.sh
. "$root/bench/net/signed_in.sh"
bench_setup net_http_profile_bench

user=benchprofile
key=$(signin "$user")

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
