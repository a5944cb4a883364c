#!/bin/sh
# Builds the resource-package reader's fuzz target with clang-14 and libFuzzer, then runs it on
# the seed corpus (copied to a scratch folder, so new inputs do not land in the repository).
#   fuzz/presentation/build.sh [--run SECONDS]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
OUT=${OUT:-$ROOT/build/fuzz-presentation}
SECONDS_TO_RUN=60
if [ "${1:-}" = "--run" ]; then SECONDS_TO_RUN=${2:?--run needs a number of seconds}; fi
mkdir -p "$OUT/corpus"
clang++-14 -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$ROOT" "$HERE/package_fuzz.cpp" "$ROOT/presentation/resource_package.cpp" -lcrypto -o "$OUT/fuzz_package"
cp "$HERE"/corpus/* "$OUT/corpus/"
"$OUT/fuzz_package" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 "$OUT/corpus"
