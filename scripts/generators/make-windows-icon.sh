#!/usr/bin/env bash
# Remakes packaging/windows/velmaro.ico, the programs' icon on Windows, from
# the window's scalable icon app/velmaro.svg: drawn at 16, 24, 32, 48, 64 and
# 256 pixels, the small sizes stored as bitmaps (every Windows reads them), the
# 256-pixel one as PNG (as Windows keeps its large icons, a tenth of the size).
# The icon is committed, so that building needs none of these tools; run this
# after changing app/velmaro.svg and commit the result. It needs rsvg-convert
# and icotool (Debian: librsvg2-bin icoutils).
#
#   scripts/generators/make-windows-icon.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in rsvg-convert icotool; do
  command -v "$tool" >/dev/null ||
    { echo "make-windows-icon.sh: $tool is missing (Debian: librsvg2-bin icoutils)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bitmaps=()
for size in 16 24 32 48 64 256; do
  rsvg-convert --width "$size" --height "$size" --output "$work/$size.png" "$root/app/velmaro.svg"
  [ "$size" = 256 ] || bitmaps+=("$work/$size.png")
done
icotool --create --output "$root/packaging/windows/velmaro.ico" "${bitmaps[@]}" \
  --raw="$work/256.png"
icotool --list "$root/packaging/windows/velmaro.ico"
