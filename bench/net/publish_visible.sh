#!/usr/bin/env bash
# Publish to visible: a publisher's game sends outfits (combine/send) and a second player's game
# fetches the publisher's profile until each new outfit is listed, both through the game's HTTP
# client. Starts the reference server on a free port with two signed-in accounts and prints
#   publish_to_visible p50_ms=X p99_ms=Y profile_get p50_ms=Z ratio=R ...
# ratio = publish-to-visible p50 over one lone profile fetch p50, same run.
# With four processors or more the server runs on the first and the client on the rest.
# Env: BUILD_DIR (default build/default), PUBLISHES (default 100).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/default}
publishes=${PUBLISHES:-100}

# shellcheck source=bench/net/signed_in.sh
. "$root/bench/net/signed_in.sh"
bench_setup net_publish_visible_bench

publisher_key=$(signin benchpublisher)
watcher_key=$(signin benchwatcher)
"${on_clients[@]}" "$bench" "$base" "$publisher_key" benchpublisher "$watcher_key" "$publishes" | sed 's/^ours //'
