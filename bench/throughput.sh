#!/usr/bin/env bash
# Throughput and memory of velmaro-cli on large generated boards, against
# the bare arithmetic and a durable copy, all measured in one run.
#
#   bench/throughput.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build-bench in the source tree; it is configured and
# built when a program is missing there. The boards go to a temporary folder
# (TMPDIR) that is removed at the end. RUNS (default 3) sets how often each
# command runs; the median counts.
#
# Targets:
#   1. A turned point, end to end (a 100 MB board through velmaro-cli, divided
#      by its points), costs at most 1.5x the bare arithmetic (TurnPoint and
#      the two roundings) with --quiet, and at most 1.8x with the log written
#      to a file.
#   2. A 100 MB board without records goes through within 1.3x of
#      dd bs=64K conv=fsync.
#   3. The second turning thread: at least 1.6x the one-thread throughput of
#      a whole run (rotate_run_bench), with a quiet log and with a log.
#   4. Peak memory is the same for a 10 MB and a 100 MB board, within 1 MB
#      (bench/scale.sh takes 1 GB boards and long lines).
# The machine's load is printed beside the figures: they mean little on a
# machine that is busy with something else.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${1:-$SOURCE_DIR/build-bench}
RUNS=${RUNS:-3}
CLI=$BUILD_DIR/cli/velmaro-cli
POINT_BENCH=$BUILD_DIR/bench/point_transform_bench
RUN_BENCH=$BUILD_DIR/bench/rotate_run_bench
GENERATE=$SOURCE_DIR/bench/generate_board.py

if [[ ! -x /usr/bin/time ]]; then
  echo "throughput.sh: needs /usr/bin/time (apt-get install time)" >&2
  exit 2
fi
if [[ ! -x $CLI || ! -x $POINT_BENCH || ! -x $RUN_BENCH ]]; then
  if [[ ! -f $BUILD_DIR/CMakeCache.txt ]]; then
    cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_TESTS=OFF -DVELMARO_BUILD_BENCH=ON >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j2 --target velmaro-cli point_transform_bench rotate_run_bench \
    >/dev/null
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmaro-throughput.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The share of the machine's CPU time that was busy over one second.
busy_share() {
  local a b
  read -r -a a < <(head -n 1 /proc/stat)
  sleep 1
  read -r -a b < <(head -n 1 /proc/stat)
  awk -v u="$((b[1] + b[2] + b[3] + b[6] + b[7] - a[1] - a[2] - a[3] - a[6] - a[7]))" \
    -v i="$((b[4] + b[5] - a[4] - a[5]))" 'BEGIN { printf "%.0f%%", 100 * u / (u + i) }'
}
echo "== machine: $(nproc) cores, busy $(busy_share) before the runs, load $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== boards (1 MB = 1,000,000 bytes)"
for board in "100 board100" "10 board10" "100 flat100 --no-records"; do
  set -- $board
  printf '%-8s ' "$2"
  python3 "$GENERATE" ${3:-} "$1" "$WORK/$2.pcb"
done

# Median wall time in seconds and the largest peak RSS in KB of RUNS runs of
# a command, each into a fresh output; prints "SECONDS KB". LOG names the
# file the command's standard output goes to (default /dev/null).
measure() {
  local output=$1
  shift
  local times=() peak=0 start end rss
  for ((i = 0; i < RUNS; i++)); do
    rm -f "$output"
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$WORK/rss" "$@" >"${LOG:-/dev/null}" 2>/dev/null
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

# Everything in the page cache, as for dd.
cat "$WORK"/*.pcb >/dev/null

echo "== runs (median of $RUNS)"
read -r t_quiet100 rss_quiet100 < <(measure "$WORK/out.pcb" "$CLI" -q "$WORK/board100.pcb" "$WORK/out.pcb")
read -r t_log100 rss_log100 < <(LOG=$WORK/log.txt measure "$WORK/out.pcb" "$CLI" "$WORK/board100.pcb" "$WORK/out.pcb")
points=$(wc -l <"$WORK/log.txt")
read -r t_one100 _ < <(LOG=$WORK/log.txt measure "$WORK/out.pcb" taskset -c 0 "$CLI" "$WORK/board100.pcb" "$WORK/out.pcb")
read -r t_log10 rss_log10 < <(LOG=$WORK/log.txt measure "$WORK/out.pcb" "$CLI" "$WORK/board10.pcb" "$WORK/out.pcb")
read -r t_flat rss_flat < <(measure "$WORK/out.pcb" "$CLI" "$WORK/flat100.pcb" "$WORK/out.pcb")
read -r t_dd _ < <(measure "$WORK/copy.pcb" dd if="$WORK/flat100.pcb" of="$WORK/copy.pcb" bs=64K conv=fsync status=none)
rm -f "$WORK/out.pcb" "$WORK/copy.pcb" "$WORK/log.txt"

row() { awk -v n="$1" -v mb="$2" -v t="$3" -v kb="$4" \
  'BEGIN { printf "%-44s %8.2f MB %8.3f s %8.1f MB/s %8d KB peak\n", n, mb, t, mb / t, kb }'; }
mb100=$(size_mb "$WORK/board100.pcb")
row "velmaro-cli -q, 100 MB board" "$mb100" "$t_quiet100" "$rss_quiet100"
row "velmaro-cli, 100 MB board, log to a file" "$mb100" "$t_log100" "$rss_log100"
row "the same on one core (taskset -c 0)" "$mb100" "$t_one100" 0
row "velmaro-cli, 10 MB board, log to a file" "$(size_mb "$WORK/board10.pcb")" "$t_log10" "$rss_log10"
row "velmaro-cli, 100 MB without records" "$(size_mb "$WORK/flat100.pcb")" "$t_flat" "$rss_flat"
row "dd bs=64K conv=fsync, 100 MB without records" "$(size_mb "$WORK/flat100.pcb")" "$t_dd" 0
echo "turned points of the 100 MB board: $points"

echo "== micro benchmarks"
"$POINT_BENCH" --benchmark_filter='BM_Arithmetic_BoardPoints' --benchmark_min_time=1 \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$WORK/point.json" --benchmark_out_format=json >/dev/null 2>&1
"$RUN_BENCH" --benchmark_min_time=2 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$WORK/run.json" --benchmark_out_format=json >/dev/null 2>&1
read -r ns_arith q1 q2 l1 l2 < <(python3 - "$WORK/point.json" "$WORK/run.json" <<'PY'
import json, sys
def medians(path, key):
    return {b["run_name"]: b[key] for b in json.load(open(path))["benchmarks"]
            if b.get("aggregate_name") == "median"}
point = medians(sys.argv[1], "cpu_time")
run = medians(sys.argv[2], "real_time")
names = ("Quiet_OneThread", "Quiet_TwoThreads", "Log_OneThread", "Log_TwoThreads")
print(point["BM_Arithmetic_BoardPoints"], *(run[f"BM_RotateRun_{n}/real_time"] for n in names))
PY
)
awk -v a="$ns_arith" -v q1="$q1" -v q2="$q2" -v l1="$l1" -v l2="$l2" 'BEGIN {
  printf "arithmetic alone (TurnPoint, 2 roundings): %7.1f ns per point\n", a
  printf "whole run, 10 MB board, quiet:  %7.1f ms one thread, %7.1f ms two\n", q1, q2
  printf "whole run, 10 MB board, logged: %7.1f ms one thread, %7.1f ms two\n", l1, l2 }'
# The same whole runs per point.
python3 - "$WORK/run.json" "$ns_arith" <<'PY'
import json, sys
arith = float(sys.argv[2])
runs = {b["run_name"]: b["ns_per_point"] * 1e9 for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
print("  per point / arithmetic: " + ", ".join(
    f"{n.replace('_', ' ').lower()} {runs[f'BM_RotateRun_{n}/real_time'] / arith:.2f}"
    for n in ("Quiet_OneThread", "Quiet_TwoThreads", "Log_OneThread", "Log_TwoThreads")))
PY
echo "== machine: busy $(busy_share) after the runs, load $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== targets"
status=0
verdict() {
  if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then echo "PASS  $1"; else echo "FAIL  $1"; status=1; fi
}
ratio_quiet=$(awk -v t="$t_quiet100" -v p="$points" -v a="$ns_arith" 'BEGIN { printf "%.2f", t / p * 1e9 / a }')
verdict "point end to end with -q / arithmetic = $ratio_quiet (at most 1.5)" "$ratio_quiet" 1.5
ratio_log=$(awk -v t="$t_log100" -v p="$points" -v a="$ns_arith" 'BEGIN { printf "%.2f", t / p * 1e9 / a }')
verdict "point end to end, log to a file / arithmetic = $ratio_log (at most 1.8)" "$ratio_log" 1.8
ratio_dd=$(awk -v c="$t_flat" -v d="$t_dd" 'BEGIN { printf "%.2f", c / d }')
verdict "board without records / dd = $ratio_dd (at most 1.3)" "$ratio_dd" 1.3
for pair in "quiet $q1 $q2" "logged $l1 $l2"; do
  set -- $pair
  gain=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')
  verdict "second thread, $1: $gain x the one-thread throughput (at least 1.6)" \
    "$(awk -v g="$gain" 'BEGIN { print 1.6 / g }')" 1
done
drss=$(awk -v a="$rss_log100" -v b="$rss_log10" 'BEGIN { d = a - b; if (d < 0) d = -d; print d }')
verdict "peak RSS 100 MB $rss_log100 KB vs 10 MB $rss_log10 KB: differ by $drss KB (at most 1024)" "$drss" 1024
exit $status
