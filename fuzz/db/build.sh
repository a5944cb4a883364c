#!/bin/sh
# Builds the db fuzz targets with clang-14 outside the main build, then (with "run") fuzzes
# the saved-form reader for a while from the seed corpus.
#   fuzz/db/build.sh            build into build/fuzz (the project in fuzz/CMakeLists.txt)
#   fuzz/db/build.sh run [secs] build, then fuzz (default 60 s); new inputs go to build/fuzz-db/corpus
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/build/fuzz-db"
cmake -S "$here/.." -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 >/dev/null
cmake --build "$root/build/fuzz" --target fuzz_db_saved_form
if [ "${1:-}" = "run" ] || [ "${1:-}" = "--run" ]; then
  mkdir -p "$out/corpus"
  "$root/build/fuzz/fuzz_db_saved_form" -max_total_time="${2:-60}" -max_len=65536 -rss_limit_mb=4096 \
    "$out/corpus" "$here/corpus"
fi
