#!/usr/bin/env bash
# Scale checks of velmaro-cli, not part of the tests:
#  1. a generated board of about 1 GB: peak memory (maximum resident set size
#     from /usr/bin/time -v) within 1 MB of a 10 MB board's;
#  2. a single line without line end of 25, 50 and 100 MB, once one token and
#     once thousands of tokens: the time must grow linearly, not
#     quadratically (twice the line, about twice the time), and peak memory
#     stays within 1 MB of the 10 MB board's.
#
#   bench/scale.sh                      # uses build/cli/velmaro-cli
#   VELMARO_CLI=... SCALE_DIR=/big/tmp bench/scale.sh
# Needs about 2.2 GB of free space in SCALE_DIR (default: /tmp).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${VELMARO_CLI:-$root/build/cli/velmaro-cli}
work=$(mktemp -d "${SCALE_DIR:-/tmp}/velmaro-scale.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -x "$cli" ] || { echo "scale.sh: no velmaro-cli at $cli (build first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "scale.sh: needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

# Runs velmaro-cli under /usr/bin/time; prints "seconds peak-kB".
measure() {
  /usr/bin/time -v -o "$work/time" "$cli" "$@" >/dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0;
                                          for (i = 1; i <= n; i++) s = s * 60 + t[i]; secs = s }
              /Maximum resident set size/ { kb = $2 }
              END { printf "%.2f %d\n", secs, kb }' "$work/time"
}

status=0

# 1. The board: the demo board doubled up to 64 MB, that 16 times; and the
# first 10 MB of it, cut after a whole line.
board="$work/board.pcb"
cp "$root/tests/boards/kicad_DEMO.PCB" "$work/chunk"
while [ "$(stat -c %s "$work/chunk")" -lt $((64 * 1024 * 1024)) ]; do
  cat "$work/chunk" "$work/chunk" >"$work/chunk2" && mv "$work/chunk2" "$work/chunk"
done
for _ in $(seq 16); do cat "$work/chunk"; done >"$board"
head -c 10000000 "$work/chunk" | sed '$d' >"$work/small.pcb"
rm "$work/chunk"
read -r secs10 kb10 < <(measure "$work/small.pcb" "$work/turned.pcb")
echo "board: 10 MB in ${secs10} s, peak RSS ${kb10} kB"
bytes=$(stat -c %s "$board")
read -r secs kb < <(measure "$board" "$work/turned.pcb")
echo "board: $((bytes / 1000000)) MB in ${secs} s, peak RSS ${kb} kB"
if [ "$kb" -gt $((kb10 + 1024)) ]; then
  echo "scale.sh: peak memory ${kb} kB is more than 1 MB above the 10 MB board's ${kb10} kB" >&2
  status=1
fi
rm -f "$board" "$work/small.pcb" "$work/turned.pcb"

# 2. One line without line end.
for kind in one-token many-tokens; do
  previous=""
  for mb in 25 50 100; do
    line="$work/line.pcb"
    if [ "$kind" = one-token ]; then
      head -c $((mb * 1000000)) /dev/zero | tr '\0' '7' >"$line"
    else
      # yes and tr end by SIGPIPE when head has enough: not a failure here.
      (set +o pipefail; yes '1234 ' | tr -d '\n' | head -c $((mb * 1000000))) >"$line"
    fi
    read -r secs kb < <(measure -q "$line" "$work/turned.pcb")
    echo "line, $kind: ${mb} MB in ${secs} s, peak RSS ${kb} kB"
    if [ "$kb" -gt $((kb10 + 1024)) ]; then
      echo "scale.sh: the line's peak memory ${kb} kB is more than 1 MB above the 10 MB board's" >&2
      status=1
    fi
    if [ -n "$previous" ] && awk -v a="$previous" -v b="$secs" 'BEGIN { exit !(b > 3 * a + 0.5) }'; then
      echo "scale.sh: doubling the line more than tripled the time (${previous} s -> ${secs} s)" >&2
      status=1
    fi
    previous=$secs
    # The line comes back whole, followed by its line end and the final one.
    if ! { cat "$line"; printf '\r\n\r\n'; } | cmp -s - "$work/turned.pcb"; then
      echo "scale.sh: the $kind line did not come back whole" >&2
      status=1
    fi
    rm -f "$line" "$work/turned.pcb"
  done
done
exit "$status"
