# Shared by the signed-in HTTP benchmarks (sourced, not run): builds the benchmark program,
# pins the server to the first processor and the clients to the rest (four or more), starts the
# reference server on a free port and signs accounts in.
#   bench_setup TARGET   sets: bench (the program), base (the server's address), on_clients
#   signin USER          prints the login key of a new account USER
# Needs: root, build (set by the caller); removes its work folder and stops the server on exit.

# shellcheck source=bench/net/processors.sh
. "$root/bench/net/processors.sh"

bench_setup() {
  local target=$1
  if [ ! -f "$build/build.ninja" ]; then cmake --preset default -S "$root" >&2; fi
  cmake --build "$build" --target "$target" >&2
  bench=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
  if [ ! -d "$root/server/node_modules" ]; then (cd "$root/server" && npm ci >&2); fi

  work=$(mktemp -d)
  server_pid=""
  cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    rm -rf "$work"
  }
  trap cleanup EXIT

  split_processors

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
}

signin() {
  node -e '
const [base, user] = process.argv.slice(1);
const post = (p, b) => fetch(base + p, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(b) });
(async () => {
  const reg = await post("/store-api/auth/register", { email: user + "@example.com", username: user, password: "bench-pass-1", name: "Bench " + user });
  if (!reg.ok) throw new Error("register: " + reg.status + " " + (await reg.text()));
  const login = await post("/store-api/auth/login", { username: user, password: "bench-pass-1" });
  if (!login.ok) throw new Error("login: " + login.status + " " + (await login.text()));
  process.stdout.write((await login.json()).key);
})().catch((e) => { process.stderr.write(e.message + "\n"); process.exit(1); });
' "$base" "$1"
}
