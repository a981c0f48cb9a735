#!/usr/bin/env bash
# Makes the README's pictures of a turn: the demo board turned by 90 degrees
# about (3000, 4000), once by its positions alone and once whole, each drawn
# by velmaro-cli --picture (the input faint, the output in layer colours).
#
#   scripts/generators/readme-pictures.sh [BUILD_DIR]   # default build/, built if needed
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
cli=$build/cli/velmaro-cli
[ -x "$cli" ] || cmake --build "$build" --target velmaro-cli
board=$root/tests/boards/kicad_DEMO.PCB
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

turn=(--angle 90 --center-x 3000 --center-y 4000 -q)
"$cli" "${turn[@]}" --picture "$root/docs/turn-positions.png" "$board" "$work/positions.pcb"
"$cli" "${turn[@]}" --whole-board --picture "$root/docs/turn-whole-board.png" "$board" \
  "$work/whole.pcb"
echo "readme-pictures.sh: docs/turn-positions.png and docs/turn-whole-board.png"
