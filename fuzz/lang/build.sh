#!/bin/sh
# Builds the language fuzz targets with clang-14 and libFuzzer; `--run SECONDS` then runs each
# for that long on its seed corpus (copied to a scratch folder, so the seeds stay as committed).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${OUT:-$root/build/fuzz-lang}
mkdir -p "$out"
CXX=${CXX:-clang++-14}
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I$root $(pkg-config --cflags fribidi muparser)"
$CXX $flags "$here/csv_fuzz.cpp" "$root/lang/csv_dictionary_reader.cpp" "$root/lang/dil_table.cpp" \
  "$root/lang/key_matcher.cpp" "$root/lang/arabic_shaper.cpp" $(pkg-config --libs fribidi) -o "$out/csv_fuzz"
$CXX $flags "$here/expression_fuzz.cpp" "$root/vars/float_expression.cpp" $(pkg-config --libs muparser) -o "$out/expression_fuzz"
echo "built $out/csv_fuzz $out/expression_fuzz"
if [ "${1:-}" = "--run" ]; then
  secs=${2:-60}
  for t in csv expression; do
    work="$out/corpus_$t"
    mkdir -p "$work"
    cp "$here/corpus/$t/"* "$work/"
    "$out/${t}_fuzz" -max_total_time="$secs" -max_len=4096 -timeout=10 "$work"
  done
fi
