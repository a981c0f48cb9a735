#!/usr/bin/env bash
# Throughput of velmaro-cli on large boards, against cp, and the cost of
# turning one point against the arithmetic alone, all measured in one run.
#
#   bench/throughput.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench in the source tree; it is configured and
# built when velmaro-cli or point_transform_bench is missing there. The
# boards go to a temporary folder (TMPDIR) that is removed at the end.
# RUNS (default 3) sets how often each command runs; the median counts.
#
# Targets:
#   1. AdjustPoint (readings, arithmetic, texts, log line) costs at most 2x
#      the arithmetic alone (TurnPoint and the two roundings).
#   2. A 100 MB board without records goes through within 3x of cp.
#   3. Peak memory is the same for a 10 MB and a 100 MB board, within 1 MB.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${1:-$SOURCE_DIR/build-bench}
RUNS=${RUNS:-3}
CLI=$BUILD_DIR/cli/velmaro-cli
BENCH=$BUILD_DIR/bench/point_transform_bench
GENERATE=$SOURCE_DIR/bench/generate_board.py

if [[ ! -x /usr/bin/time ]]; then
  echo "throughput.sh: needs /usr/bin/time (apt-get install time)" >&2
  exit 2
fi
if [[ ! -x $CLI || ! -x $BENCH ]]; then
  if [[ ! -f $BUILD_DIR/CMakeCache.txt ]]; then
    cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_TESTS=OFF \
      -DVELMARO_BUILD_BENCH=ON >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j2 --target velmaro-cli point_transform_bench >/dev/null
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmaro-throughput.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

echo "== boards (1 MB = 1,000,000 bytes)"
for board in "100 board100" "10 board10" "100 flat100 --no-records"; do
  set -- $board
  printf '%-8s ' "$2"
  python3 "$GENERATE" ${3:-} "$1" "$WORK/$2.pcb"
done

# Median wall time in seconds and the largest peak RSS in KB of RUNS runs of
# a command, each into a fresh output; prints "SECONDS KB".
measure() {
  local output=$1
  shift
  local times=() peak=0 start end rss
  for ((i = 0; i < RUNS; i++)); do
    rm -f "$output"
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$WORK/rss" "$@" >/dev/null
    end=$(date +%s%N)
    times+=($((end - start)))
    rss=$(tail -n 1 "$WORK/rss")
    ((rss > peak)) && peak=$rss
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
  awk -v ns="$median" -v kb="$peak" 'BEGIN { printf "%.4f %d\n", ns / 1e9, kb }'
}

size_mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.3f", b / 1e6 }'; }

# Everything in the page cache, as for cp.
cat "$WORK"/*.pcb >/dev/null

echo "== runs (median of $RUNS, log to /dev/null)"
read -r t_cli100 rss_cli100 < <(measure "$WORK/out.pcb" "$CLI" "$WORK/board100.pcb" "$WORK/out.pcb")
read -r t_cli10 rss_cli10 < <(measure "$WORK/out.pcb" "$CLI" "$WORK/board10.pcb" "$WORK/out.pcb")
read -r t_cliflat rss_cliflat < <(measure "$WORK/out.pcb" "$CLI" "$WORK/flat100.pcb" "$WORK/out.pcb")
read -r t_cp100 rss_cp100 < <(measure "$WORK/copy.pcb" cp "$WORK/board100.pcb" "$WORK/copy.pcb")
read -r t_cpflat rss_cpflat < <(measure "$WORK/copy.pcb" cp "$WORK/flat100.pcb" "$WORK/copy.pcb")
read -r t_catflat _ < <(measure "$WORK/copy.pcb" sh -c 'cat "$1" > "$2"' sh "$WORK/flat100.pcb" "$WORK/copy.pcb")
rm -f "$WORK/out.pcb" "$WORK/copy.pcb"

# The turned points: one log line each.
"$CLI" "$WORK/board100.pcb" "$WORK/out.pcb" >"$WORK/log.txt"
points=$(wc -l <"$WORK/log.txt")
rm -f "$WORK/out.pcb" "$WORK/log.txt"

mb100=$(size_mb "$WORK/board100.pcb")
mb10=$(size_mb "$WORK/board10.pcb")
mbflat=$(size_mb "$WORK/flat100.pcb")
row() { awk -v n="$1" -v mb="$2" -v t="$3" -v kb="$4" \
  'BEGIN { printf "%-34s %9.2f MB %8.3f s %9.1f MB/s %8d KB peak\n", n, mb, t, mb / t, kb }'; }
row "velmaro-cli, 100 MB board" "$mb100" "$t_cli100" "$rss_cli100"
row "velmaro-cli, 10 MB board" "$mb10" "$t_cli10" "$rss_cli10"
row "velmaro-cli, 100 MB without records" "$mbflat" "$t_cliflat" "$rss_cliflat"
row "cp, 100 MB board" "$mb100" "$t_cp100" "$rss_cp100"
row "cp, 100 MB without records" "$mbflat" "$t_cpflat" "$rss_cpflat"
row "cat > file, 100 MB without records" "$mbflat" "$t_catflat" 0
awk -v p="$points" -v t="$t_cli100" \
  'BEGIN { printf "turned points: %d in %.3f s = %.0f points/s (%.0f ns per point, I/O included)\n", p, t, p / t, t / p * 1e9 }'

# How much of a run making the output durable takes.
if command -v strace >/dev/null; then
  fsync100=$(strace -w -c -e trace=fsync -o "$WORK/strace" "$CLI" "$WORK/board100.pcb" "$WORK/out.pcb" >/dev/null &&
    awk '$NF == "fsync" { print $2 }' "$WORK/strace")
  fsyncflat=$(strace -w -c -e trace=fsync -o "$WORK/strace" "$CLI" "$WORK/flat100.pcb" "$WORK/out.pcb" >/dev/null &&
    awk '$NF == "fsync" { print $2 }' "$WORK/strace")
  rm -f "$WORK/out.pcb"
  awk -v a="$fsync100" -v ta="$t_cli100" -v b="$fsyncflat" -v tb="$t_cliflat" 'BEGIN {
    printf "fsync before the rename: %.3f s of the 100 MB board run (%.0f%%), %.3f s of the run without records (%.0f%%)\n",
      a, 100 * a / ta, b, 100 * b / tb }'
else
  fsyncflat=0
  echo "fsync before the rename: not measured (no strace)"
fi

echo "== micro benchmarks (CPU time per point)"
"$BENCH" --benchmark_filter='BM_(Arithmetic|AdjustPoint|Readings|LogTexts)_BoardPoints' \
  --benchmark_min_time=1 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$WORK/bench.json" --benchmark_out_format=json >/dev/null 2>&1
read -r ns_arith ns_adjust ns_read ns_texts < <(python3 - "$WORK/bench.json" <<'EOF'
import json, sys
runs = {b["run_name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
print(*(runs[f"BM_{n}_BoardPoints"] for n in ("Arithmetic", "AdjustPoint", "Readings", "LogTexts")))
EOF
)
awk -v a="$ns_arith" -v e="$ns_adjust" -v r="$ns_read" -v x="$ns_texts" 'BEGIN {
  printf "arithmetic alone (TurnPoint, 2 roundings): %7.1f ns\n", a
  printf "AdjustPoint with readings and log line:   %7.1f ns\n", e
  printf "  of which parameter and coordinate readings ~%.1f ns, number texts ~%.1f ns\n", r, x }'

echo "== targets"
status=0
verdict() {
  if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then echo "PASS  $1"; else echo "FAIL  $1"; status=1; fi
}
ratio1=$(awk -v a="$ns_arith" -v e="$ns_adjust" 'BEGIN { printf "%.2f", e / a }')
verdict "point end to end / arithmetic alone = $ratio1 (at most 2)" "$ratio1" 2
ratio2=$(awk -v c="$t_cliflat" -v p="$t_cpflat" 'BEGIN { printf "%.2f", c / p }')
ratio2b=$(awk -v c="$t_cliflat" -v f="$fsyncflat" -v p="$t_cpflat" 'BEGIN { printf "%.2f", (c - f) / p }')
verdict "board without records / cp = $ratio2 (at most 3; $ratio2b without the fsync)" "$ratio2" 3
drss=$(awk -v a="$rss_cli100" -v b="$rss_cli10" 'BEGIN { d = a - b; if (d < 0) d = -d; print d }')
verdict "peak RSS 100 MB $rss_cli100 KB vs 10 MB $rss_cli10 KB: differ by $drss KB (at most 1024)" "$drss" 1024
exit $status
