#!/bin/sh
# Builds the outfit code fuzz target with clang-14 outside the main build, then (with --run)
# fuzzes it for a while from the seed corpus.
#   fuzz/avatar/build.sh              build into build/fuzz (the project in fuzz/CMakeLists.txt)
#   fuzz/avatar/build.sh --run [secs] build, then fuzz (default 60 s); new inputs go to build/fuzz-avatar/corpus
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/build/fuzz-avatar"
cmake -S "$here/.." -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 >/dev/null
cmake --build "$root/build/fuzz" --target fuzz_avatar_outfit_code
if [ "${1:-}" = "run" ] || [ "${1:-}" = "--run" ]; then
  mkdir -p "$out/corpus"
  "$root/build/fuzz/fuzz_avatar_outfit_code" -max_total_time="${2:-60}" -max_len=12000 "$out/corpus" "$here/corpus/outfit_code"
fi
