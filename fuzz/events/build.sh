#!/bin/sh
# Builds the bullet-grammar fuzz target with clang-14 and libFuzzer, then runs it on the seed
# corpus (copied to a scratch folder, so new inputs do not land in the repository).
#   fuzz/events/build.sh [--run SECONDS]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
OUT=${OUT:-$ROOT/build/fuzz-events}
SECONDS_TO_RUN=60
if [ "${1:-}" = "--run" ]; then SECONDS_TO_RUN=${2:?--run needs a number of seconds}; fi
mkdir -p "$OUT/corpus"
clang++-14 -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$ROOT" "$HERE/fuzz_bullet.cpp" "$ROOT/events/bullet.cpp" -o "$OUT/fuzz_bullet"
cp "$HERE"/corpus/* "$OUT/corpus/"
"$OUT/fuzz_bullet" -max_total_time="$SECONDS_TO_RUN" -max_len=512 "$OUT/corpus"
