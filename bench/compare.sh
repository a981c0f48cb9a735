#!/usr/bin/env bash
# Compares the speed of two commits on this machine: the whole-run benchmark
# (rotate_run_bench, ns per point) and the pass-through of a board without
# records (velmaro-cli -q, wall and CPU ns per byte), base and head taking
# turns for several rounds. Prints each side's median and head/base. A tool
# for developers to run before and after a change to the walk, not a test:
# no figure fails it.
#
#   bench/compare.sh BASE [HEAD]   # commits; HEAD defaults to HEAD
#   ROUNDS=7 SIZE_MB=50 bench/compare.sh main
#
# Each commit is checked out in a temporary git worktree and built there as
# scripts/build.sh builds (RelWithDebInfo), only rotate_run_bench and
# velmaro-cli. Both sides run HEAD's rotate_run_bench.cpp (BENCH_SOURCE's,
# when given: a later benchmark on two earlier commits), so that they
# measure the same cases; where it does not build against a side, that side
# runs its own and only the cases that both have are compared. ROUNDS (default 5)
# is the number of turns of each side, SIZE_MB (default 50) the size of the
# board without records. TMPDIR holds the worktrees, builds and boards.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: bench/compare.sh BASE [HEAD]" >&2
  exit 2
fi
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${ROUNDS:-5}
SIZE_MB=${SIZE_MB:-50}
base=$(git -C "$SOURCE_DIR" rev-parse --verify "$1^{commit}")
head=$(git -C "$SOURCE_DIR" rev-parse --verify "${2:-HEAD}^{commit}")
bench_source=$(git -C "$SOURCE_DIR" rev-parse --verify "${BENCH_SOURCE:-$head}^{commit}")

WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmaro-compare.XXXXXX")
cleanup() {
  for side in base head; do
    if [[ -d $WORK/$side ]]; then git -C "$SOURCE_DIR" worktree remove --force "$WORK/$side"; fi
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# build SIDE COMMIT: a worktree at the commit with that benchmark source,
# built in SIDE-build; with the commit's own source where HEAD's does not build.
build() {
  local side=$1 commit=$2
  git -C "$SOURCE_DIR" worktree add --detach --quiet "$WORK/$side" "$commit"
  git -C "$SOURCE_DIR" show "$bench_source:bench/rotate_run_bench.cpp" \
    >"$WORK/$side/bench/rotate_run_bench.cpp"
  # The include folder of the file system in memory, which older commits'
  # bench/CMakeLists.txt does not give.
  cmake -S "$WORK/$side" -B "$WORK/$side-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_TESTS=OFF -DVELMARO_BUILD_BENCH=ON \
    -DCMAKE_CXX_FLAGS="-I$WORK/$side/tests/fuzz" >/dev/null
  local targets=(--target rotate_run_bench velmaro-cli)
  if ! cmake --build "$WORK/$side-build" -j2 "${targets[@]}" >"$WORK/$side.log" 2>&1; then
    echo "   the benchmark source does not build against $side: it runs its own"
    git -C "$WORK/$side" checkout --quiet -- bench/rotate_run_bench.cpp
    cmake --build "$WORK/$side-build" -j2 "${targets[@]}" >"$WORK/$side.log" 2>&1 ||
      { cat "$WORK/$side.log" >&2; exit 1; }
  fi
}

echo "== building base $(git -C "$SOURCE_DIR" log -1 --format='%h %s' "$base")"
build base "$base"
echo "== building head $(git -C "$SOURCE_DIR" log -1 --format='%h %s' "$head")"
build head "$head"

python3 "$WORK/head/bench/generate_board.py" --no-records "$SIZE_MB" "$WORK/flat.pcb" >/dev/null
flat_bytes=$(stat -c %s "$WORK/flat.pcb")

# One turn of a side: its benchmarks' ns per point, and the pass-through's
# wall and CPU time per byte, as "SIDE NAME VALUE" lines.
turn() {
  local side=$1
  "$WORK/$side-build/bench/rotate_run_bench" --benchmark_format=json \
    --benchmark_out="$WORK/$side.json" --benchmark_out_format=json >/dev/null 2>&1
  python3 - "$WORK/$side.json" "$side" >>"$WORK/figures" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if "ns_per_point" in b:
        print(sys.argv[2], b["run_name"], b["ns_per_point"] * 1e9)
PY
  local TIMEFORMAT='%R %U %S' real user sys
  { time "$WORK/$side-build/cli/velmaro-cli" -q "$WORK/flat.pcb" "$WORK/$side-flat.out"; } \
    2>"$WORK/$side.time"
  read -r real user sys <"$WORK/$side.time"
  # Wall time waits for the disk (the output's fsync); CPU time does not.
  awk -v side="$side" -v real="$real" -v user="$user" -v sys="$sys" \
    -v bytes="$flat_bytes" 'BEGIN {
    print side, "PassThrough_NoRecords_wall_ns_per_byte", real * 1e9 / bytes
    print side, "PassThrough_NoRecords_cpu_ns_per_byte", (user + sys) * 1e9 / bytes
  }' >>"$WORK/figures"
}

: >"$WORK/figures"
for ((round = 1; round <= ROUNDS; round++)); do
  echo "== round $round of $ROUNDS"
  # Each round the other side goes first, so that neither always meets a
  # warmer or a busier machine.
  if ((round % 2)); then first=base second=head; else first=head second=base; fi
  turn "$first"
  turn "$second"
done
cmp "$WORK/base-flat.out" "$WORK/head-flat.out" ||
  echo "compare.sh: warning: base and head pass the board without records through differently" >&2

echo "== medians of $ROUNDS turns; load $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$WORK/figures" <<'PY'
import statistics, sys
figures = {}
for line in open(sys.argv[1]):
    side, name, value = line.split()
    figures.setdefault(name, {}).setdefault(side, []).append(float(value))
print(f"{'measure':58} {'base':>10} {'head':>10} {'head/base':>9}")
for name, sides in figures.items():
    if "base" not in sides or "head" not in sides:
        print(f"{name:58} only in {' and '.join(sides)}")
        continue
    base, head = statistics.median(sides["base"]), statistics.median(sides["head"])
    unit = "ns/byte" if name.endswith("per_byte") else "ns/point"
    print(f"{name:58} {base:10.3f} {head:10.3f} {head / base:9.3f}  {unit}")
PY
