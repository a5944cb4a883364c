# Sourced by the network benchmarks: with four processors or more, the server gets the first one
# to itself and every client runs on the rest. Left to the scheduler, the server's thread lands
# now and then on a client thread's processor, and the figures then measure that collision, not
# the client. (On fewer processors, or without taskset, nothing is placed.)
#   split_processors   sets the arrays on_server and on_clients (command prefixes, maybe empty)
split_processors() {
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
}
