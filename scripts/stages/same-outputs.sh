#!/usr/bin/env bash
# Runs two velmaro-cli programs on every real board in tests/boards, at a few
# settings in both modes, and fails unless their outputs, logs, messages and
# exit codes are byte for byte the same. For changes meant to change nothing:
#
#   scripts/stages/same-outputs.sh OLD/velmaro-cli NEW/velmaro-cli
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 OLD_VELMARO_CLI NEW_VELMARO_CLI" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
old=$1
new=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# angle, centre x, centre y, x offset, y offset; the last one also shows how
# texts that do not read as plain numbers are read.
settings=(
  "90 2000 2000 0 0"
  "-90 1500 2500 100 -250"
  "180 0 0 0 0"
  "33.3 1234.5 678 10 -20"
  "0.000001 5000 5000 0 0"
  "12.5x 2000.7 -3 10mm abc"
)

runs=0
differences=0
for board in "$root"/tests/boards/*.pcb "$root"/tests/boards/*.PCB; do
  for setting in "${settings[@]}"; do
    read -r angle cx cy dx dy <<<"$setting"
    for mode in "" "--whole-board"; do
      for side in old new; do
        program=$old
        [ "$side" = new ] && program=$new
        status=0
        "$program" $mode --angle="$angle" --center-x="$cx" --center-y="$cy" \
          --x-offset="$dx" --y-offset="$dy" "$board" "$work/$side.out" \
          >"$work/$side.log" 2>"$work/$side.err" || status=$?
        echo "$status" >"$work/$side.status"
        [ -e "$work/$side.out" ] || : >"$work/$side.out"
      done
      runs=$((runs + 1))
      for part in out log err status; do
        if ! cmp -s "$work/old.$part" "$work/new.$part"; then
          echo "differs ($part): $(basename "$board") angle $angle centre $cx $cy offset $dx $dy ${mode:-points only}" >&2
          differences=$((differences + 1))
        fi
      done
      rm -f "$work"/old.* "$work"/new.*
    done
  done
done
if [ "$differences" -ne 0 ]; then
  echo "same-outputs.sh: $differences differences in $runs runs" >&2
  exit 1
fi
echo "same-outputs.sh: $runs runs, outputs, logs, messages and exit codes the same"
