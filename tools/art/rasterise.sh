#!/bin/sh
# Rasterises the avatar art: assets/art/**/*.svg -> assets/sprites/**/*.png (same
# relative layout), skipping PNGs newer than their SVG. The review composites in
# assets/art/previews/ are rendered next to their SVG instead.
#   tools/art/rasterise.sh            # only what changed
#   tools/art/rasterise.sh --force    # everything
#   JOBS=8 tools/art/rasterise.sh     # parallel jobs (default: number of CPUs)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
art="$root/assets/art"
out="$root/assets/sprites"
force=0
[ "${1:-}" = "--force" ] && force=1
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing (Debian package librsvg2-bin)" >&2; exit 1; }
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

list=$(mktemp)
trap 'rm -f "$list"' EXIT
cd "$art"
find . -name '*.svg' | sort | while read -r svg; do
  rel=${svg#./}
  case "$rel" in
    previews/*) png="$art/${rel%.svg}.png" ;;
    *) png="$out/${rel%.svg}.png" ;;
  esac
  if [ "$force" -eq 1 ] || [ ! -f "$png" ] || [ "$art/$rel" -nt "$png" ]; then
    printf '%s\t%s\n' "$art/$rel" "$png" >>"$list"
  fi
done
n=$(wc -l <"$list")
echo "rasterising $n file(s)"
[ "$n" -eq 0 ] && exit 0
# one rsvg-convert per file, several at a time
tr '\t' '\n' <"$list" | xargs -d '\n' -n 2 -P "$jobs" sh -c 'mkdir -p "$(dirname "$2")" && rsvg-convert -o "$2" "$1"' sh
